#pragma once
// VB's Printer object: the canvas operations plus the orientation, NewPage
// and EndDoc. Pages open lazily: a job starts at the first thing drawn, and a
// NewPage only takes effect when something is drawn after it, so ending a job
// right after NewPage adds no blank sheet and ending a job that holds no page
// sends nothing.
#include "platform/draw/canvas.h"

#include <QPainter>
#include <QPrinter>
#include <QStringList>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace draw {

// A print job that cannot start or cannot be written (no printer, an
// unwritable PDF path). The caller reports it and aborts the job.
class PrintError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Printer : public Canvas {
public:
    enum Orientation { Portrait = 1, Landscape = 2 };  // VB's vbPRORPortrait, vbPRORLandscape

    int orientation() const { return orientation_; }
    // 2 is landscape, anything else portrait. Applies from the next sheet.
    virtual void setOrientation(int orientation);

    // NewPage: the next drawing goes on a new sheet; the position is (0, 0).
    void newPage();
    // EndDoc: releases the sheets drawn since the last EndDoc as one job;
    // the position is (0, 0). The next drawing opens a new job.
    void endDoc();
    // KillDoc: abandons the job in progress (after a failure): what was drawn
    // since the last EndDoc is not sent; the position is (0, 0).
    void abortDoc();

    bool jobOpen() const { return jobOpen_; }
    // Sheets started in the current job so far (0 when no job is open).
    int pagesInJob() const { return pagesInJob_; }
    // Whether a long run may be sent as several jobs (a printer's spooler
    // takes them one by one). A printer that writes a file takes the whole
    // run as one job: a second job would overwrite the first or need a file
    // the user did not choose.
    virtual bool takesRunInJobs() const { return true; }

    // A printer has its page size; a size cannot be given.
    void setSize(double, double) override {}

protected:
    void aboutToDraw() final;
    void clearSurface() override {}
    virtual void beginJob() = 0;   // first sheet of a job
    virtual void beginSheet() = 0; // every later sheet
    virtual void finishJob() = 0;
    virtual void abandonJob() = 0;

private:
    void closeJob(bool send);
    int orientation_ = Portrait;
    bool jobOpen_ = false;
    bool sheetPending_ = false;
    int pagesInJob_ = 0;
};

// The recording printer for tests: keeps every operation with its sheet, and
// the sheet count of every finished job.
class RecordingPrinter : public Printer {
public:
    // A4 printable area; the width and height swap with the orientation.
    explicit RecordingPrinter(double portraitWidthMm = 203.7, double portraitHeightMm = 288.09)
        : w_(portraitWidthMm), h_(portraitHeightMm) {}

    double scaleWidth() const override { return orientation() == Landscape ? h_ : w_; }
    double scaleHeight() const override { return orientation() == Landscape ? w_ : h_; }

    const Recording& recording() const { return rec_; }
    // Sheets of every job ended with EndDoc, in order.
    const std::vector<int>& jobs() const { return jobs_; }
    // Sheets of every job abandoned with abortDoc, in order; they were never sent.
    const std::vector<int>& abortedJobs() const { return aborted_; }
    // Sheets started over all jobs (ended, aborted or open).
    int sheetCount() const { return sheets_; }
    // Makes the printer fail, as a printer that jams or goes away does: the
    // start of sheet `sheet` (counted over all jobs from 1) raises a PrintError
    // with this description. 0 never fails.
    void failOnSheet(int sheet, std::string description = "打印机出错") {
        failOn_ = sheet;
        failure_ = std::move(description);
    }
    // The orientation each sheet was started with, from sheet 1.
    const std::vector<int>& sheetOrientations() const { return sheetOrientation_; }

protected:
    void drawText(double x, double y, const QString& text, double widthMm) override;
    void drawLine(double x1, double y1, double x2, double y2) override;
    double measureText(const QString& text) const override;
    void beginJob() override;
    void beginSheet() override;
    void finishJob() override;
    void abandonJob() override;

private:
    double w_, h_;
    Recording rec_;
    std::vector<int> jobs_;
    std::vector<int> aborted_;
    int failOn_ = 0;
    std::string failure_;
    std::vector<int> sheetOrientation_;
    int sheets_ = 0;
};

// The printer backend on QPrinter: the default printer, or a PDF file where
// the machine has no printer. A PDF file holds one job, the whole run: it is
// the one file the user chose, and no other file is written beside it.
// Printing is in high resolution; texts are measured on the printer's own
// device.
class QtPrinter : public Printer {
public:
    // The system's default printer.
    QtPrinter();
    // A PDF file at `pdfPath`.
    explicit QtPrinter(const QString& pdfPath);
    // The program's own QPrinter (the one the printer set-up dialog edits),
    // which the caller keeps; printing goes to the printer chosen there.
    explicit QtPrinter(QPrinter& shared);
    ~QtPrinter() override;

    // Whether the machine has a printer to print on.
    static bool printerAvailable();

    // The printable area of the page in the current orientation, in mm.
    double scaleWidth() const override;
    double scaleHeight() const override;
    void setOrientation(int orientation) override;

    // The QPrinter (for the printer set-up dialog).
    QPrinter& qprinter() { return *printer_; }
    bool toPdf() const { return !pdfPath_.isEmpty(); }
    // A PDF file, or a printer the set-up dialog sent to a file, takes one job.
    bool takesRunInJobs() const override;
    // The PDF files of the jobs ended so far (PDF output only).
    const QStringList& writtenFiles() const { return written_; }

protected:
    void drawText(double x, double y, const QString& text, double widthMm) override;
    void drawLine(double x1, double y1, double x2, double y2) override;
    double measureText(const QString& text) const override;
    void beginJob() override;
    void beginSheet() override;
    void finishJob() override;
    void abandonJob() override;

private:
    bool toFile() const;
    QRectF paintRectMm() const;

    std::unique_ptr<QPrinter> owned_;
    QPrinter* printer_ = nullptr;
    QPainter painter_;
    QString pdfPath_;
    QStringList written_;
    int jobCount_ = 0;
};

}  // namespace draw
