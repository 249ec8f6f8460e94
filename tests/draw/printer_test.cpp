// The printers: lazy sheets and jobs on the recording printer, and real PDF
// output from the QPrinter backend.
#include "platform/draw/printer.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using draw::Printer;
using draw::QtPrinter;
using draw::RecordingPrinter;

namespace {

// Reads the bytes as Latin-1, which gives each byte one character, so binary streams cannot upset
// the search. It relies on the page objects standing uncompressed in the file. A file that cannot
// be opened gives -1, which no expected page count can equal.
int pdfPageCount(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QString text = QString::fromLatin1(f.readAll());
    // Page objects are "/Type /Page"; the page tree is "/Type /Pages".
    return int(text.count(QRegularExpression("/Type\\s*/Page(?![s\\w])")));
}

TEST(RecordingPrinter, SheetsOpenOnlyWhenSomethingIsDrawn) {
    RecordingPrinter p;
    p.setOrientation(Printer::Landscape);
    EXPECT_DOUBLE_EQ(p.scaleWidth(), 288.09);
    EXPECT_DOUBLE_EQ(p.scaleHeight(), 203.7);
    p.print("page 1");
    // Moving the position draws nothing, but it makes the zeros checked after newPage mean
    // something: without the reset they would still be 10 and 50.
    p.setCurrentX(10);
    p.setCurrentY(50);
    p.newPage();
    EXPECT_EQ(p.currentX(), 0);
    EXPECT_EQ(p.currentY(), 0);
    p.print("page 2");
    p.newPage();
    p.endDoc();  // right after NewPage: no blank sheet
    // jobs() has one entry for each finished job, holding its number of sheets: one job of two
    // sheets here.
    EXPECT_EQ(p.jobs(), std::vector<int>{2});
    EXPECT_EQ(p.recording().findText("page 1")->page, 1);
    EXPECT_EQ(p.recording().findText("page 2")->page, 2);
    EXPECT_EQ(p.sheetOrientations(), (std::vector<int>{2, 2}));
}

TEST(RecordingPrinter, EndingAnEmptyDocumentSendsNothingAndANewJobFollows) {
    RecordingPrinter p;
    p.endDoc();
    EXPECT_TRUE(p.jobs().empty());
    // A line opens the job and its first sheet just as a text does.
    p.line(0, 0, 10, 0);
    EXPECT_TRUE(p.jobOpen());
    p.endDoc();
    p.print("next job");
    p.endDoc();
    // Two jobs of one sheet each; sheetCount runs on across jobs and so gives 2.
    EXPECT_EQ(p.jobs(), (std::vector<int>{1, 1}));
    EXPECT_EQ(p.sheetCount(), 2);
}

TEST(QtPrinter, PdfFallbackWritesTwoPagesAfterNewPage) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("report.pdf");
    {
        // The block destroys the printer before the file is read back below.
        QtPrinter p(path);
        EXPECT_TRUE(p.toPdf());
        p.setOrientation(Printer::Landscape);
        EXPECT_NEAR(p.scaleWidth(), 288.09, 0.01);
        EXPECT_NEAR(p.scaleHeight(), 203.7, 0.01);
        p.setFontName("黑体");
        p.setFontSize(20);
        p.setCurrentX(115);
        p.print("客户资料表");
        EXPECT_NEAR(p.currentY(), 20 * 25.4 / 72, 1e-9);
        const double w = p.textWidth("客户资料表");
        // Five ideographs of 20 pt, each about 20 * 25.4 / 72 = 7.06 mm wide, come to some 35.3
        // mm.
        EXPECT_GT(w, 30);
        EXPECT_LT(w, 40);
        p.line(20, 32, 270, 32);
        p.newPage();
        p.print(" 第 2 页");
        // Nothing is drawn after this page break, so the file must still count two pages and not
        // three.
        p.newPage();
        p.endDoc();
        EXPECT_EQ(p.writtenFiles(), QStringList{path});
    }
    QFile f(path);
    ASSERT_TRUE(f.exists());
    EXPECT_GT(f.size(), 1000);
    EXPECT_EQ(pdfPageCount(path), 2);
}

TEST(QtPrinter, APdfFileTakesOneJobAndNothingIsWrittenBesideIt) {
    QTemporaryDir dir;
    const QString path = dir.filePath("out.pdf");
    const QString beside = dir.filePath("out-2.pdf");
    {
        // The block closes the neighbouring file, so its bytes are on disk before the printer
        // starts.
        QFile other(beside);
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("kept");
    }
    QtPrinter p(path);
    EXPECT_FALSE(p.takesRunInJobs());
    p.print("job 1");
    p.newPage();
    p.print("job 1, sheet 2");
    p.endDoc();
    // A second job would write over the first: it is refused.
    EXPECT_THROW(p.print("job 2"), draw::PrintError);
    // The refused print must leave no job open, and the first job's two pages must still be in the
    // file.
    EXPECT_FALSE(p.jobOpen());
    EXPECT_EQ(p.writtenFiles(), QStringList{path});
    EXPECT_EQ(pdfPageCount(path), 2);
    QFile other(beside);
    ASSERT_TRUE(other.open(QIODevice::ReadOnly));
    EXPECT_EQ(other.readAll(), QByteArray("kept"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{"out-2.pdf", "out.pdf"}));
}

TEST(QtPrinter, APrinterSetUpToWriteAFileTakesTheRunAsOneJob) {
    QTemporaryDir dir;
    QPrinter toFile(QPrinter::HighResolution);
    toFile.setOutputFormat(QPrinter::PdfFormat);
    toFile.setOutputFileName(dir.filePath("set-up.pdf"));
    // Here the file name was set on the QPrinter and not given as a path, so the answer has to
    // come from the printer's own settings.
    EXPECT_FALSE(QtPrinter(toFile).takesRunInJobs());
    EXPECT_TRUE(RecordingPrinter().takesRunInJobs());
}

TEST(QtPrinter, AnUnwritablePathIsAPrintError) {
    QtPrinter p("/nonexistent-dir/x/report.pdf");
    // The constructor accepts the path; the error comes with the first drawing, which is what
    // opens the job.
    EXPECT_THROW(p.print("x"), draw::PrintError);
    EXPECT_FALSE(p.jobOpen());
}

TEST(RecordingPrinter, AnAbandonedJobIsKeptApartAndSendsNothing) {
    RecordingPrinter p;
    p.print("page 1");
    p.newPage();
    p.print("page 2");
    p.abortDoc();
    EXPECT_FALSE(p.jobOpen());
    EXPECT_TRUE(p.jobs().empty());
    // An abandoned job is listed with the sheets it had begun, apart from the finished jobs.
    EXPECT_EQ(p.abortedJobs(), std::vector<int>{2});
    EXPECT_EQ(p.currentY(), 0);
    p.abortDoc();  // nothing open: nothing more
    EXPECT_EQ(p.abortedJobs().size(), 1u);
    p.print("again");
    p.endDoc();
    EXPECT_EQ(p.jobs(), std::vector<int>{1});
}

TEST(RecordingPrinter, FailsAtTheSheetItWasToldToFailOn) {
    RecordingPrinter p;
    p.failOnSheet(2, "卡纸");
    p.print("sheet 1");
    // The page break stands outside the try block because it opens no sheet: the failure comes
    // when the print after it needs sheet 2.
    p.newPage();
    try {
        p.print("sheet 2");
        ADD_FAILURE() << "no failure";
    } catch (const draw::PrintError& e) {
        EXPECT_STREQ(e.what(), "卡纸");
    }
    // The failure does not close the job; the caller has to abandon it. The sheet that failed is
    // not counted, so the aborted job has one sheet.
    EXPECT_TRUE(p.jobOpen());
    EXPECT_EQ(p.recording().findText("sheet 2"), nullptr);
    p.abortDoc();
    EXPECT_EQ(p.abortedJobs(), std::vector<int>{1});
}

TEST(QtPrinter, PrintsOnAQPrinterItSharesAndAnAbandonedJobLeavesItUsable) {
    QTemporaryDir dir;
    const QString path = dir.filePath("shared.pdf");
    QPrinter shared(QPrinter::HighResolution);
    shared.setOutputFormat(QPrinter::PdfFormat);
    shared.setOutputFileName(path);
    {
        QtPrinter p(shared);
        p.setOrientation(Printer::Landscape);
        // The backend works on the caller's printer itself, so the orientation shows there at
        // once.
        EXPECT_EQ(shared.pageLayout().orientation(), QPageLayout::Landscape);
        p.print("abandoned");
        p.abortDoc();
        EXPECT_FALSE(p.jobOpen());
        // The next job goes to the same file name; the two pages counted below are its own,
        // without the abandoned sheet.
        p.print("sent");
        p.newPage();
        p.print("sent 2");
        p.endDoc();
    }
    EXPECT_EQ(pdfPageCount(path), 2);  // the shared printer outlives the backend
    EXPECT_EQ(shared.outputFileName(), path);
}

TEST(QtPrinter, AnAbandonedPdfJobLeavesNoFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("gone.pdf");
    QtPrinter p(path);
    p.print("x");
    p.abortDoc();
    // The printer still exists here, so it is abortDoc that has to remove the file, not the
    // destructor.
    EXPECT_FALSE(QFile::exists(path));
}

}  // namespace
