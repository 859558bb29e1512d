#include "platform/qtplatform.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QFontInfo>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QTextStream>
#include <QUrl>
#include <algorithm>
#include <array>
#include <utility>

#include "platform/codec.h"
#include "platform/helpviewer.h"
#include "platform/qtprinter.h"

namespace tiefbild::platform {
namespace {

// Qt's labels take LF as their only line break.
QString DisplayText(const QString& text) {
    QString shown = ToDesktopLineEnds(text);
    shown.replace(u'\r', u'\n');
    return shown;
}

QMessageBox::Icon BoxIcon(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Critical:
            return QMessageBox::Critical;
        case MessageIcon::Question:
            return QMessageBox::Question;
        case MessageIcon::Information:
            return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

// Every form in which a clipboard carries text. A paste target takes the richest form it
// knows, so an old HTML or rich-text form left beside our new plain text would win.
bool IsTextFormat(const QString& format) {
    static const QStringList kTextPrefixes = {
        QStringLiteral("text/plain"),        QStringLiteral("text/html"),
        QStringLiteral("text/rtf"),          QStringLiteral("text/richtext"),
        QStringLiteral("text/enriched"),     QStringLiteral("application/rtf"),
        QStringLiteral("application/x-rtf"), QStringLiteral("application/x-qt-richtext"),
    };
    // The X11 names of plain text, as a clipboard that Qt does not know may list them.
    static const QStringList kX11Names = {QStringLiteral("UTF8_STRING"), QStringLiteral("STRING"),
                                          QStringLiteral("TEXT"), QStringLiteral("COMPOUND_TEXT")};
    for (const QString& prefix : kTextPrefixes) {
        if (format.startsWith(prefix, Qt::CaseInsensitive)) return true;
    }
    return kX11Names.contains(format);
}

// Drops every input event once the program has ended: the event loop may still deliver
// what was queued before it returns, and no handler of the program may run after the end.
class InputBlocker : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::ShortcutOverride:
            case QEvent::Shortcut:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::Wheel:
            case QEvent::ContextMenu:
            case QEvent::InputMethod:
            case QEvent::Drop:
            case QEvent::Close:
                return true;
            default:
                return false;
        }
    }
};

bool IsLinkFormat(const QString& format) {
    return format == QLatin1String(QtPlatform::kLinkMimeType);
}

// What the clipboard holds now, minus the formats `replaced` accepts: the program never
// empties the clipboard, it only puts its own entries over the ones of the same kind.
std::unique_ptr<QMimeData> ClipboardWithout(bool (*replaced)(const QString&)) {
    auto copy = std::make_unique<QMimeData>();
    const QMimeData* current = QGuiApplication::clipboard()->mimeData();
    if (current == nullptr) return copy;
    for (const QString& format : current->formats()) {
        if (replaced(format)) continue;
        // Images and colours are held as values, not bytes.
        if (format == QLatin1String("application/x-qt-image")) {
            if (current->hasImage()) copy->setImageData(current->imageData());
        } else if (format == QLatin1String("application/x-color")) {
            if (current->hasColor()) copy->setColorData(current->colorData());
        } else {
            copy->setData(format, current->data(format));
        }
    }
    return copy;
}

}  // namespace

QtPlatform::QtPlatform() = default;

QtPlatform::~QtPlatform() {
    // Widgets cannot be destroyed once the application object is gone.
    if (QCoreApplication::instance() == nullptr) (void)m_help.release();
}

MessageAnswer QtPlatform::MessageBox(QWidget* parent, const QString& text, const QString& title,
                                     MessageIcon icon, MessageButtons buttons) {
    // Before the main window is shown (the font check, a failing start-up step) a box owned by
    // it would be placed against a window that is nowhere yet; on its own it is centred on the
    // screen.
    QWidget* owner = parent != nullptr && parent->window()->isVisible() ? parent : nullptr;
    QMessageBox box(BoxIcon(icon), title, DisplayText(text), QMessageBox::NoButton, owner);
    box.setTextFormat(Qt::PlainText);
    if (buttons == MessageButtons::YesNoCancel) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::Cancel);  // also what the close box gives
    } else {
        box.setStandardButtons(QMessageBox::Ok);
        box.setDefaultButton(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Ok);
    }
    switch (box.exec()) {
        case QMessageBox::Yes:
            return MessageAnswer::Yes;
        case QMessageBox::No:
            return MessageAnswer::No;
        case QMessageBox::Ok:
            return MessageAnswer::Ok;
        default:
            return buttons == MessageButtons::YesNoCancel ? MessageAnswer::Cancel
                                                          : MessageAnswer::Ok;
    }
}

std::optional<QString> QtPlatform::InputBox(QWidget* parent, const QString& prompt,
                                            const QString& title, const QString& initial) {
    QInputDialog dialog(parent);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(title);
    dialog.setLabelText(DisplayText(prompt));
    dialog.setTextValue(initial);
    // Prompts run to several sentences; unwrapped they would stretch the dialog off screen.
    if (auto* label = dialog.findChild<QLabel*>()) {
        label->setWordWrap(true);
        label->setMinimumWidth(400);
    }
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.textValue();
}

std::optional<QString> QtPlatform::FileDialog(QWidget* parent, const FileDialogOptions& options) {
    QFileDialog dialog(parent, options.title);
    // The desktop's own dialog would ignore the program's language.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    const QStringList filters = NameFilters(options.filter);
    if (!filters.isEmpty()) dialog.setNameFilters(filters);
    if (options.save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setDefaultSuffix(options.defaultExtension);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (options.chosenType && *options.chosenType >= 0 && *options.chosenType < filters.size()) {
        // The extension follows the type: "PNG (*.png)" gives "png".
        auto suffixOf = [](const QString& filter) {
            const qsizetype dot = filter.lastIndexOf(QStringLiteral("*."));
            if (dot < 0) return QString();
            QString suffix = filter.mid(dot + 2);
            const qsizetype end =
                suffix.indexOf(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")));
            if (end >= 0) suffix.truncate(end);
            return suffix;
        };
        dialog.selectNameFilter(filters[*options.chosenType]);
        if (options.save) dialog.setDefaultSuffix(suffixOf(filters[*options.chosenType]));
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                         [&dialog, options, suffixOf](const QString& filter) {
                             if (options.save) dialog.setDefaultSuffix(suffixOf(filter));
                         });
    }
    if (!options.fileName.isEmpty()) {
        const QFileInfo start(options.fileName);
        if (start.isAbsolute()) {
            dialog.setDirectory(start.absolutePath());
            dialog.selectFile(start.fileName());
        } else {
            dialog.selectFile(options.fileName);
        }
    }
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return std::nullopt;
    if (options.chosenType) {
        const qsizetype type = filters.indexOf(dialog.selectedNameFilter());
        if (type >= 0) *options.chosenType = static_cast<int>(type);
    }
    return chosen.first();
}

std::optional<PrintJob> QtPlatform::PrintDialog(QWidget* parent) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (m_setupPrinter) printer->setPageLayout(m_setupPrinter->pageLayout());
    // Names the job in the printer queue and the suggested PDF file.
    printer->setDocName(QCoreApplication::applicationName());
    QPrintDialog dialog(printer.get(), parent);
    // Printing to a PDF file stays offered: without a printer it is the only way to print.
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;

    PrintJob job;
    job.copies = std::max(1, printer->copyCount());
    // The copies are printed one after the other by the caller; the printer must not repeat
    // each of them again.
    printer->setCopyCount(1);
    if (!m_setupPrinter) m_setupPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    m_setupPrinter->setPageLayout(printer->pageLayout());
    job.printer = std::make_unique<QtPrinter>(std::move(printer));
    return job;
}

void QtPlatform::PrintSetupDialog(QWidget* parent) {
    if (!m_setupPrinter) m_setupPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPageSetupDialog dialog(m_setupPrinter.get(), parent);
    dialog.exec();
}

bool QtPlatform::ClipboardHasText() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data != nullptr && data->hasText();
}

QString QtPlatform::ClipboardText() {
    return ToProgramLineEnds(QGuiApplication::clipboard()->text());
}

void QtPlatform::AddClipboardText(const QString& text) {
    std::unique_ptr<QMimeData> data = ClipboardWithout(IsTextFormat);
    data->setText(ToDesktopLineEnds(text));
    QGuiApplication::clipboard()->setMimeData(data.release());
}

void QtPlatform::AddClipboardLink(const QString& link) {
    std::unique_ptr<QMimeData> data = ClipboardWithout(IsLinkFormat);
    data->setData(QLatin1String(kLinkMimeType), link.toUtf8());
    QGuiApplication::clipboard()->setMimeData(data.release());
}

void QtPlatform::Help(QWidget* owner, const QString& helpFile, HelpCommand command,
                      HelpTopic topic) {
    if (command == HelpCommand::Quit) {
        if (m_help) m_help->close();
        return;
    }
    if (!m_help) {
        m_help = std::make_unique<HelpViewer>();
        if (owner != nullptr) m_help->setWindowIcon(owner->windowIcon());
    }
    QString page = helpFile;  // a missing help file is reported by name, whatever was asked
    if (QFileInfo(helpFile).isFile()) {
        if (command == HelpCommand::HelpOnHelp) {
            page = QFileInfo(helpFile).absoluteDir().filePath(QStringLiteral("usinghelp.html"));
        } else if (command == HelpCommand::Context) {
            page = HelpTopicFile(helpFile, topic);
        }
    }
    m_help->SetHome(helpFile);
    m_help->Open(page);
    m_help->show();
    m_help->raise();
    m_help->activateWindow();
}

bool QtPlatform::ShellOpen(QWidget* /*owner*/, const QString& target) {
    return QDesktopServices::openUrl(QUrl(target));
}

ResolvedFont QtPlatform::ResolveFont(const QString& family) {
    const QFontInfo info{QFont(family)};  // no style hint, or fontconfig picks another face
    return ResolvedFont{info.family(), info.fixedPitch()};
}

void QtPlatform::EndProgram() {
    // The end is immediate for the user (every window goes, no further input is handled), but
    // the process leaves through the event loop and main, not through _exit: the application
    // object's end hands what we put on the clipboard to the desktop's clipboard manager.
    if (!m_inputBlocker) {
        m_inputBlocker = std::make_unique<InputBlocker>();
        QCoreApplication::instance()->installEventFilter(m_inputBlocker.get());
    }
    for (QWidget* window : QApplication::topLevelWidgets()) window->hide();
    QCoreApplication::exit(0);
}

QString QtPlatform::ToProgramLineEnds(const QString& text) {
    QString result;
    result.reserve(text.size() + text.count(u'\n'));
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'\n' && (i == 0 || text.at(i - 1) != u'\r')) result.append(u'\r');
        result.append(text.at(i));
    }
    return result;
}

QStringList QtPlatform::NameFilters(const QString& filter) {
    QStringList filters;
    const QStringList parts = filter.split(u'|');
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        // Several patterns are separated by ';' in this notation and by blanks in Qt's.
        QStringList patterns = parts.at(i + 1).split(u';', Qt::SkipEmptyParts);
        for (QString& pattern : patterns) pattern = pattern.trimmed();
        patterns.removeAll(QString());
        if (patterns.isEmpty()) continue;
        filters.append(QStringLiteral("%1 (%2)").arg(parts.at(i).trimmed(), patterns.join(u' ')));
    }
    return filters;
}

QString QtPlatform::HelpTopicFile(const QString& helpFile, HelpTopic topic) {
    const QFileInfo help(helpFile);
    for (const auto& [number, page] : kHelpPages) {
        if (number == topic) return help.absoluteDir().filePath(QLatin1String(page));
    }
    return help.absoluteFilePath();
}

}  // namespace tiefbild::platform
