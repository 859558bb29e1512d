// Tests of the Qt platform's modal dialogs, driven from a timer, and of printing to PDF read
// back with pdftotext.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

#include "platform/qtplatform.h"
#include "platform/qtprinter.h"
#include "tests/platform/writefile.h"

namespace tiefbild::platform {
namespace {

// ---------------------------------------------------------------- printing

class PdfPrint : public ::testing::Test {
protected:
    // Validity is checked first because every PDF goes into this directory. A machine without
    // pdftotext skips these tests instead of failing them.
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        if (QStandardPaths::findExecutable("pdftotext").isEmpty()) {
            GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
        }
    }

    // Every printer writes a high-resolution A4 PDF to the same out.pdf, so each new printer's
    // file replaces the previous one. QtPrinter takes ownership of the QPrinter.
    std::unique_ptr<QtPrinter> MakePrinter() {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(PdfPath());
        printer->setPageSize(QPageSize(QPageSize::A4));
        return std::make_unique<QtPrinter>(std::move(printer));
    }

    QString PdfPath() const { return m_dir.filePath("out.pdf"); }

    // The text of each page, laid out as printed.
    QStringList Pages() const {
        // -layout keeps text columns as blanks, and "-" sends the text to standard output; the
        // wait is up to 30 seconds.
        QProcess process;
        process.start("pdftotext", {"-layout", PdfPath(), "-"});
        EXPECT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        // Every page ends in a form feed.
        QStringList pages = QString::fromUtf8(process.readAllStandardOutput()).split(u'\f');
        // The split leaves an empty piece after the last form feed, which is dropped; a PDF with
        // one blank page still gives one (empty) page.
        pages.removeLast();
        return pages;
    }

    // Only blank lines at the two ends of a page are dropped. Blank lines between text are kept,
    // and the line-break test relies on that.
    static QStringList Lines(const QString& page) {
        QStringList lines = page.split(u'\n');
        while (!lines.isEmpty() && lines.last().trimmed().isEmpty()) lines.removeLast();
        while (!lines.isEmpty() && lines.first().trimmed().isEmpty()) lines.removeFirst();
        return lines;
    }

    QTemporaryDir m_dir;
};

// A first page holds one line and NewPage starts a second. Then 150 numbered lines, passed in one
// PrintLine call, must flow over the following pages in order, with every page but the last
// holding the same number of lines.
TEST_F(PdfPrint, LongTextFlowsOntoFollowingPages) {
    auto printer = MakePrinter();
    ASSERT_TRUE(printer->SetFont("Courier New", 10, true));
    printer->PrintLine("first page");
    printer->NewPage();
    QString text;
    const int count = 150;
    for (int i = 1; i <= count; ++i) {
        text += QStringLiteral("line %1").arg(i, 3, 10, QLatin1Char('0'));
        // The breaks rotate: i % 3 == 1 gives CR, 2 gives LF, 0 gives CR LF, and no break follows
        // the last line.
        if (i < count) text += i % 3 == 0 ? "\r\n" : (i % 3 == 1 ? "\r" : "\n");
    }
    printer->PrintLine(text);
    printer->EndDoc();

    const QStringList pages = Pages();
    ASSERT_GE(pages.size(), 3);
    EXPECT_EQ(Lines(pages[0]), QStringList{"first page"});
    int expected = 1;
    qsizetype perPage = 0;
    for (qsizetype p = 1; p < pages.size(); ++p) {
        const QStringList lines = Lines(pages[p]);
        if (p == 1) perPage = lines.size();
        if (p < pages.size() - 1) {
            EXPECT_EQ(lines.size(), perPage) << "page " << p + 1;
        }
        for (const QString& line : lines) {
            EXPECT_EQ(line.trimmed(),
                      QStringLiteral("line %1").arg(expected, 3, 10, QLatin1Char('0')));
            ++expected;
        }
    }
    EXPECT_EQ(expected - 1, count);
    EXPECT_GT(perPage, 40);  // 10 point lines on A4
    // Ceiling division: with 60 lines per page, 1 + (150 + 59) / 60 = 1 + 3 = 4 pages.
    EXPECT_EQ(pages.size(), 1 + (count + perPage - 1) / perPage);
}

// A stereogram's lines each end in a line break; one that fills its page exactly prints on that
// page alone, and the next text still opens the next page.
TEST_F(PdfPrint, TextThatFillsAPageExactlyLeavesNoBlankPage) {
    // A probe print of 200 lines measures how many lines this font fits on a page, so the cases
    // below do not depend on a fixed count.
    qsizetype perPage = 0;
    {
        auto probe = MakePrinter();
        ASSERT_TRUE(probe->SetFont("Courier New", 10, true));
        QString many;
        for (int i = 0; i < 200; ++i) many += QStringLiteral("x\r\n");
        probe->PrintLine(many);
        probe->EndDoc();
        perPage = Lines(Pages().at(0)).size();
        ASSERT_GT(perPage, 40);
    }
    // Every text line ends in CR LF. A text that exactly fills a page must not open a blank page,
    // yet a line printed after it must still start page two.
    const struct {
        const char* name;
        qsizetype lines;
        bool more;  // another line printed after the text
        qsizetype pages;
    } cases[] = {
        {"a full page", perPage, false, 1},
        {"a full page and one more line", perPage, true, 2},
        {"one line short of a page", perPage - 1, false, 1},
        {"one line over a page", perPage + 1, false, 2},
    };
    for (const auto& c : cases) {
        auto printer = MakePrinter();
        ASSERT_TRUE(printer->SetFont("Courier New", 10, true));
        QString text;
        for (qsizetype i = 0; i < c.lines; ++i) text += QStringLiteral("line\r\n");
        printer->PrintLine(text);
        if (c.more) printer->PrintLine("more");
        printer->EndDoc();
        const QStringList pages = Pages();
        EXPECT_EQ(pages.size(), c.pages) << c.name;
        // Page two is looked at only when the page count came out right, so a wrong count does not
        // also fail an index.
        if (c.more && pages.size() == 2) {
            EXPECT_EQ(Lines(pages[1]), QStringList{"more"});
        }
    }
}

TEST_F(PdfPrint, LineBreaksBlanksAndEmptyLines) {
    auto printer = MakePrinter();
    ASSERT_TRUE(printer->SetFont("Courier New", 10, true));
    // pdftotext places blanks by the widest line; a ruler gives it the column grid.
    printer->PrintLine("0123456789012345678901234567890123456789");
    // Two lines in one call, each with leading blanks; the checks below require "16" to start at
    // column 16 and "15" at column 15.
    printer->PrintLine("                16\r\n               15");
    // CR, LF and CR LF each break a line, so this call prints four lines.
    printer->PrintLine("a\rb\nc\r\nd");
    printer->PrintLine("above");
    // Each empty PrintLine prints one blank line; the two must appear between "above" and "below".
    printer->PrintLine("");
    printer->PrintLine("");
    printer->PrintLine("below");
    printer->EndDoc();

    const QStringList pages = Pages();
    ASSERT_EQ(pages.size(), 1);
    const QStringList lines = Lines(pages[0]);
    const QStringList expected = {"0123456789012345678901234567890123456789",
                                  "                16",
                                  "               15",
                                  "a",
                                  "b",
                                  "c",
                                  "d",
                                  "above",
                                  "",
                                  "",
                                  "below"};
    ASSERT_EQ(lines.size(), expected.size()) << pages[0].toStdString();
    for (qsizetype i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].trimmed(), expected[i].trimmed());
    EXPECT_EQ(lines[1].indexOf("16"), 16);
    EXPECT_EQ(lines[2].indexOf("15"), 15);
}

// EndDoc with nothing printed still writes a PDF of one empty page. After that, printing, NewPage
// and a second EndDoc must leave the file byte for byte the same.
TEST_F(PdfPrint, EndDocFinishesOnceAndWithoutOutput) {
    auto printer = MakePrinter();
    printer->EndDoc();
    ASSERT_TRUE(QFile::exists(PdfPath()));
    const QStringList pages = Pages();
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].trimmed().isEmpty());
    // The bytes are captured once; a file that cannot be opened gives an empty array, which then
    // fails the %PDF check.
    const QByteArray first = [&] {
        QFile f(PdfPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    EXPECT_TRUE(first.startsWith("%PDF"));

    printer->PrintLine("late");
    printer->NewPage();
    printer->EndDoc();
    QFile file(PdfPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), first);
}

TEST(QtPrinterFont, RefusesAFamilyReplacedByAnotherFace) {
    QtPrinter printer(std::make_unique<QPrinter>(QPrinter::HighResolution));
    // Never installed, so replaced by some other face, whatever the machine has.
    EXPECT_FALSE(printer.SetFont("No Such Family Xq", 10, true));
    EXPECT_TRUE(printer.SetFont("Courier New", 10, true));
    EXPECT_TRUE(printer.SetFont("Liberation Sans", 10, true));
}

// ---------------------------------------------------------------- modal dialogs

using test::WriteFile;

// Runs `act` on the modal dialog of type T as soon as it shows; gives up (rejecting whatever
// is modal) after a few seconds so a wrong dialog fails the test instead of hanging it.
template <typename T>
void WhenModal(std::function<void(T*)> act) {
    // The timer has no parent, and it deletes itself with deleteLater once it stops, because
    // WhenModal returns before any dialog opens. The tick count lives in a shared_ptr because the
    // lambda captures by value and is not mutable.
    auto* timer = new QTimer;
    auto ticks = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, ticks, act] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<T*>(modal)) {
            timer->stop();
            timer->deleteLater();
            act(dialog);
        } else if (++*ticks > 500) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "expected dialog did not show";
            // Any other modal dialog is rejected so that the blocking call returns; if nothing is
            // modal, nothing is rejected.
            if (auto* other = qobject_cast<QDialog*>(modal)) other->reject();
        }
    });
    // Polls every 10 ms. WhenModal must be set up before the call that opens the dialog, because
    // that call blocks until the dialog closes.
    timer->start(10);
}

// The platform's message box must take the third argument as its title and show CR LF as a single
// "\n". YesNoCancel defaults to Yes, and closing it with the close box returns Cancel while
// clicking No returns No. A Critical Ok-only box has one button and returns Ok even when closed.
TEST(Dialogs, MessageBoxAnswers) {
    QtPlatform platform;
    WhenModal<QMessageBox>([](QMessageBox* box) {
        EXPECT_EQ(box->windowTitle(), "Save");
        EXPECT_EQ(box->text(), "Save\nnow?");
        EXPECT_EQ(box->icon(), QMessageBox::Question);
        EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::Yes));
        box->close();  // the close box
    });
    EXPECT_EQ(platform.MessageBox(nullptr, "Save\r\nnow?", "Save", MessageIcon::Question,
                                  MessageButtons::YesNoCancel),
              MessageAnswer::Cancel);

    WhenModal<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::No)->click(); });
    EXPECT_EQ(
        platform.MessageBox(nullptr, "t", "T", MessageIcon::Question, MessageButtons::YesNoCancel),
        MessageAnswer::No);

    WhenModal<QMessageBox>([](QMessageBox* box) {
        EXPECT_EQ(box->icon(), QMessageBox::Critical);
        EXPECT_EQ(box->buttons().size(), 1);
        box->close();
    });
    EXPECT_EQ(platform.MessageBox(nullptr, "t", "T", MessageIcon::Critical, MessageButtons::Ok),
              MessageAnswer::Ok);
}

// The owner widget is never shown, yet the box must be centred on its screen's available area,
// within 4 pixels measured as the Manhattan distance between the two centres.
TEST(Dialogs, MessageBoxBeforeTheWindowShowsIsCentredOnTheScreen) {
    QtPlatform platform;
    QWidget notYetShown;  // the main window during the font check
    QRect placed;
    QRect screen;
    WhenModal<QMessageBox>([&](QMessageBox* box) {
        placed = box->frameGeometry();
        screen = box->screen()->availableGeometry();
        box->close();
    });
    platform.MessageBox(&notYetShown, "No Courier New", "Tiefbild", MessageIcon::Critical,
                        MessageButtons::Ok);
    // placed stays an invalid default rectangle if the lambda never ran, so this also catches a
    // box that never showed.
    ASSERT_TRUE(placed.isValid());
    EXPECT_LE((placed.center() - screen.center()).manhattanLength(), 4)
        << "box at " << placed.x() << "," << placed.y() << " on a screen of " << screen.width()
        << "x" << screen.height();
}

// Accepting returns the edited text rather than the initial "start"; rejecting returns nullopt.
TEST(Dialogs, InputBoxAnswersOrCancels) {
    QtPlatform platform;
    WhenModal<QInputDialog>([](QInputDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Word");
        EXPECT_EQ(dialog->labelText(), "Enter a word");
        EXPECT_EQ(dialog->textValue(), "start");
        dialog->setTextValue("Stereogramm");
        dialog->accept();
    });
    EXPECT_EQ(platform.InputBox(nullptr, "Enter a word", "Word", "start"), "Stereogramm");

    WhenModal<QInputDialog>([](QInputDialog* dialog) { dialog->reject(); });
    EXPECT_EQ(platform.InputBox(nullptr, "Enter a word", "Word", "start"), std::nullopt);
}

// Saving must use Qt's own dialog with overwrite confirmation, turn the |-separated filter into Qt
// name filters, and add the default extension to "map". Opening asks for an existing file and
// returns the one chosen; rejecting returns nullopt.
TEST(Dialogs, SaveDialogStartsWithTheNameAndAddsTheExtension) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QtPlatform platform;
    FileDialogOptions options;
    options.title = "Save as";
    options.filter = "Text-Files|*.txt|All Files|*.*";
    options.defaultExtension = "txt";
    options.fileName = dir.filePath("map");
    options.save = true;
    WhenModal<QFileDialog>([&](QFileDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Save as");
        EXPECT_EQ(dialog->nameFilters(), QStringList({"Text-Files (*.txt)", "All Files (*.*)"}));
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
        EXPECT_FALSE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
        static_cast<QDialog*>(dialog)->accept();  // QFileDialog's own accept() is protected
    });
    EXPECT_EQ(platform.FileDialog(nullptr, options), dir.filePath("map.txt"));

    // The file must exist because the open dialog's file mode is ExistingFile.
    WriteFile(dir.filePath("old.txt"), "1\r\n");
    options.title = "Open";
    options.save = false;
    options.fileName = dir.filePath("old.txt");
    WhenModal<QFileDialog>([&](QFileDialog* dialog) {
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
        EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
        static_cast<QDialog*>(dialog)->accept();
    });
    EXPECT_EQ(platform.FileDialog(nullptr, options), dir.filePath("old.txt"));

    WhenModal<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
    EXPECT_EQ(platform.FileDialog(nullptr, options), std::nullopt);
}

// The print dialogs' fields are found by the object names Qt's own forms give them.
TEST(Dialogs, PrintDialogHandsOverTheCopiesOnce) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath("job.pdf");
    QtPlatform platform;
    // Sets three copies and the output file, then accepts; if Qt's field names do not match, the
    // dialog is rejected and the failure named.
    WhenModal<QPrintDialog>([&](QPrintDialog* dialog) {
        auto* copies = dialog->findChild<QSpinBox*>("copies");
        auto* file = dialog->findChild<QLineEdit*>("filename");
        EXPECT_TRUE(dialog->testOption(QAbstractPrintDialog::PrintToFile));
        if (copies == nullptr || file == nullptr) {
            ADD_FAILURE() << "the copies or file field of Qt's print dialog was not found";
            dialog->reject();
            return;
        }
        copies->setValue(3);
        file->setText(pdf);  // without a printer, printing to a file is what is offered
        dialog->accept();
    });
    // The job carries the copies count, while the QPrinter's own count stays 1.
    std::optional<PrintJob> job = platform.PrintDialog(nullptr);
    ASSERT_TRUE(job.has_value());
    EXPECT_EQ(job->copies, 3);
    auto* printer = dynamic_cast<QtPrinter*>(job->printer.get());
    ASSERT_NE(printer, nullptr);
    // The file name is checked only when the printer is the PDF file printer; on a machine with a
    // real printer the dialog may offer that printer instead.
    if (printer->Device().outputFormat() == QPrinter::PdfFormat) {
        EXPECT_EQ(printer->Device().outputFileName(), pdf);
    }
    EXPECT_EQ(printer->Device().copyCount(), 1);  // our own loop prints the copies

    WhenModal<QPrintDialog>([](QPrintDialog* dialog) { dialog->reject(); });
    // A rejected print dialog gives no job.
    EXPECT_FALSE(platform.PrintDialog(nullptr).has_value());
}

// Landscape chosen in page set-up must be the orientation the next print dialog's printer starts
// with, so the platform keeps the page layout between the two calls.
TEST(Dialogs, PageSetupCarriesIntoThePrintDialog) {
    QtPlatform platform;
    WhenModal<QPageSetupDialog>([](QPageSetupDialog* dialog) {
        auto* landscape = dialog->findChild<QRadioButton*>("landscape");
        if (landscape == nullptr) {
            ADD_FAILURE() << "the orientation field of Qt's page set-up dialog was not found";
            dialog->reject();
            return;
        }
        landscape->click();
        dialog->accept();
    });
    platform.PrintSetupDialog(nullptr);
    // Starts as Portrait so the check fails if the print dialog never showed.
    QPageLayout::Orientation seen = QPageLayout::Portrait;
    WhenModal<QPrintDialog>([&](QPrintDialog* dialog) {
        seen = dialog->printer()->pageLayout().orientation();
        dialog->reject();
    });
    platform.PrintDialog(nullptr);
    EXPECT_EQ(seen, QPageLayout::Landscape);
}

}  // namespace
}  // namespace tiefbild::platform
