// Why a file could not be written or read, in the words the model's messages end
// with: "Couldn't save the board “Deep (mine)”: the disk is full."
#pragma once

#include <QString>

#include <system_error>

namespace tessul::FileErrors {

// A generic (errno) error in a few plain words, no capital, no full stop; the
// system's own description for the rare ones.
QString reason(std::error_code error);

} // namespace tessul::FileErrors
