// A scripted platform for widget tests: every dialog answers from a queue filled by the test
// and never blocks, every call is logged, the clipboard lives in memory and printing goes to a
// RecordingPrinter whose log outlives the job. Texts are kept as the program passes them (CR
// LF line ends); the desktop-side conversions belong to the real platform.
#pragma once

#include <QString>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"

namespace tiefbild::test {

// Records each call as one string: "font Courier New 10 bold" (no " bold" when regular),
// "line <text>" (the text as given, line breaks included), "newpage", "enddoc". Every call is
// recorded, also calls after EndDoc(), so a test can see a document ended twice.
class RecordingPrinter : public platform::Printer {
public:
    explicit RecordingPrinter(std::shared_ptr<std::vector<std::string>> log, bool fontFails = false)
        : m_log(std::move(log)), m_fontFails(fontFails) {}

    bool SetFont(const QString& family, double points, bool bold) override {
        m_log->push_back("font " + family.toStdString() + " " +
                         QString::number(points).toStdString() + (bold ? " bold" : ""));
        return !m_fontFails;
    }
    void PrintLine(const QString& text) override { m_log->push_back("line " + text.toStdString()); }
    void NewPage() override { m_log->push_back("newpage"); }
    void EndDoc() override { m_log->push_back("enddoc"); }

    const std::vector<std::string>& Log() const { return *m_log; }

private:
    std::shared_ptr<std::vector<std::string>> m_log;
    bool m_fontFails;
};

class FakePlatform : public platform::Platform {
public:
    struct Message {
        QString text;
        QString title;
        platform::MessageIcon icon;
        platform::MessageButtons buttons;
        QWidget* parent = nullptr;
    };
    struct Input {
        QString prompt;
        QString title;
        QString initial;
    };
    struct HelpCall {
        platform::HelpCommand command;
        int topic;
        QString file;
    };

    // Message boxes: answers in order; when none is left, Cancel for Yes/No/Cancel, else Ok.
    std::deque<platform::MessageAnswer> messageAnswers;
    std::vector<Message> messages;

    // Input boxes: answers in order (nullopt = cancelled); when none is left, cancelled.
    std::deque<std::optional<QString>> inputAnswers;
    std::vector<Input> inputs;
    // Runs while an input box is open, before it answers.
    std::function<void()> whileInputBoxOpen;

    // File dialogs: chosen paths in order (nullopt = cancelled); when none is left, cancelled.
    std::deque<std::optional<QString>> fileAnswers;
    std::vector<platform::FileDialogOptions> fileDialogs;
    // The types chosen in dialogs that offer several, in order; when none is left, the type
    // offered first stays. `offeredTypes` logs what each such dialog offered first.
    std::deque<int> fileTypeAnswers;
    std::vector<int> offeredTypes;

    // Printing: each print dialog answers with `copies` unless `printCancelled`; its printer
    // records into `printLog`, and refuses every font when `printFontFails`.
    bool printCancelled = false;
    int copies = 1;
    bool printFontFails = false;
    int printDialogCalls = 0;
    int printSetupCalls = 0;

private:
    std::shared_ptr<std::vector<std::string>> m_printLog =
        std::make_shared<std::vector<std::string>>();

public:
    std::vector<std::string>& printLog = *m_printLog;

    // The clipboard, program side.
    bool clipboardHasText = false;
    QString clipboardText;
    QString clipboardLink;

    std::vector<HelpCall> helpCalls;

    bool shellResult = true;
    std::vector<QString> shellTargets;
    std::vector<QWidget*> shellOwners;  // the window of each call, in the same order

    // What every family resolves to; the asked-for names are logged.
    platform::ResolvedFont font = {QStringLiteral("Liberation Mono"), true};
    std::vector<QString> resolvedFamilies;

    int endProgramCalls = 0;
    bool ended = false;

    FakePlatform() = default;
    FakePlatform(const FakePlatform&) = delete;
    FakePlatform& operator=(const FakePlatform&) = delete;

    // Every script, log and setting back to how a new fake starts.
    void Reset() {
        messageAnswers.clear();
        messages.clear();
        inputAnswers.clear();
        inputs.clear();
        whileInputBoxOpen = nullptr;
        fileAnswers.clear();
        fileDialogs.clear();
        fileTypeAnswers.clear();
        offeredTypes.clear();
        printCancelled = false;
        copies = 1;
        printFontFails = false;
        printDialogCalls = 0;
        printSetupCalls = 0;
        printLog.clear();
        clipboardHasText = false;
        clipboardText.clear();
        clipboardLink.clear();
        helpCalls.clear();
        shellResult = true;
        shellTargets.clear();
        shellOwners.clear();
        font = {QStringLiteral("Liberation Mono"), true};
        resolvedFamilies.clear();
        endProgramCalls = 0;
        ended = false;
    }

    platform::MessageAnswer MessageBox(QWidget* parent, const QString& text, const QString& title,
                                       platform::MessageIcon icon,
                                       platform::MessageButtons buttons) override {
        messages.push_back({text, title, icon, buttons, parent});
        if (messageAnswers.empty()) {
            return buttons == platform::MessageButtons::YesNoCancel
                       ? platform::MessageAnswer::Cancel
                       : platform::MessageAnswer::Ok;
        }
        const platform::MessageAnswer answer = messageAnswers.front();
        messageAnswers.pop_front();
        return answer;
    }

    std::optional<QString> InputBox(QWidget*, const QString& prompt, const QString& title,
                                    const QString& initial) override {
        inputs.push_back({prompt, title, initial});
        if (whileInputBoxOpen) whileInputBoxOpen();
        return Next(inputAnswers);
    }

    std::optional<QString> FileDialog(QWidget*,
                                      const platform::FileDialogOptions& options) override {
        fileDialogs.push_back(options);
        if (options.chosenType) {
            offeredTypes.push_back(*options.chosenType);
            if (!fileTypeAnswers.empty()) {
                *options.chosenType = fileTypeAnswers.front();
                fileTypeAnswers.pop_front();
            }
        }
        return Next(fileAnswers);
    }

    std::optional<platform::PrintJob> PrintDialog(QWidget*) override {
        ++printDialogCalls;
        if (printCancelled) return std::nullopt;
        platform::PrintJob job;
        job.printer = std::make_unique<RecordingPrinter>(m_printLog, printFontFails);
        job.copies = copies;
        return job;
    }

    void PrintSetupDialog(QWidget*) override { ++printSetupCalls; }

    bool ClipboardHasText() override { return clipboardHasText; }
    QString ClipboardText() override { return clipboardText; }
    void AddClipboardText(const QString& text) override {
        clipboardText = text;
        clipboardHasText = true;
    }
    void AddClipboardLink(const QString& link) override { clipboardLink = link; }

    void Help(QWidget*, const QString& helpFile, platform::HelpCommand command,
              platform::HelpTopic topic) override {
        helpCalls.push_back({command, static_cast<int>(topic), helpFile});
    }

    bool ShellOpen(QWidget* owner, const QString& target) override {
        shellTargets.push_back(target);
        shellOwners.push_back(owner);
        return shellResult;
    }

    platform::ResolvedFont ResolveFont(const QString& family) override {
        resolvedFamilies.push_back(family);
        return font;
    }

    // Only records: the test process goes on, so the caller must return after it.
    void EndProgram() override {
        ++endProgramCalls;
        ended = true;
    }

private:
    static std::optional<QString> Next(std::deque<std::optional<QString>>& answers) {
        if (answers.empty()) return std::nullopt;
        const bool cancelled = !answers.front().has_value();
        const QString answer = answers.front().value_or(QString());
        answers.pop_front();
        if (cancelled) return std::nullopt;
        return answer;
    }
};

}  // namespace tiefbild::test
