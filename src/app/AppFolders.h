// The application's own folder in the user's data folder ("Tessul" in the XDG data
// home, so ~/.local/share/Tessul), and the named folders inside it. Every access
// creates the folder when it is missing; a failure to create it is ignored and the
// location is returned all the same.
#pragma once

#include <filesystem>
#include <string_view>

namespace tessul::AppFolders {

std::filesystem::path support();
// "Samples" for the sample library, "Boards" for the board store.
std::filesystem::path folder(std::string_view name);

} // namespace tessul::AppFolders
