// The views' panels, prompts and alerts answered by the test: each request is kept,
// and the answer given is the one the test set beforehand (none: cancelled). Alerts
// stay open until the test presses their OK.
#pragma once

#include "ui/app/Prompts.h"

#include <QPointer>
#include <QWidget>

#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

namespace tessul::test {

class FakePrompts final : public Prompts {
public:
    struct Alert {
        QPointer<QWidget> parent;
        QString title;
        QString text;
        std::function<void()> closed;
    };

    FakePrompts() { Prompts::install(this); }
    ~FakePrompts() override { Prompts::install(nullptr); }
    FakePrompts(const FakePrompts&) = delete;
    FakePrompts& operator=(const FakePrompts&) = delete;

    std::optional<std::filesystem::path> openFile(QWidget*, const OpenPanel& panel) override {
        opened.push_back(panel);
        return openAnswer;
    }
    std::optional<std::filesystem::path> saveFile(QWidget*, const SavePanel& panel) override {
        saved.push_back(panel);
        return saveAnswer;
    }
    std::optional<QString> askText(QWidget*, const TextPrompt& prompt) override {
        asked.push_back(prompt);
        if (whileAsking) {
            whileAsking();
        }
        return textAnswer;
    }
    void alert(QWidget* parent, const QString& title, const QString& text,
               std::function<void()> closed) override {
        alerts.push_back({parent, title, text, std::move(closed)});
    }

    // Presses "OK" on the oldest open alert.
    void pressOK() {
        Alert shown = alerts.front();
        alerts.pop_front();
        shown.closed();
    }

    std::vector<OpenPanel> opened;
    std::vector<SavePanel> saved;
    std::vector<TextPrompt> asked;
    std::deque<Alert> alerts;
    std::optional<std::filesystem::path> openAnswer;
    std::optional<std::filesystem::path> saveAnswer;
    std::optional<QString> textAnswer;
    std::function<void()> whileAsking; // runs as if during the prompt's own loop
};

} // namespace tessul::test
