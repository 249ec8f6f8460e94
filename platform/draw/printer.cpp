/*
 * Drives print jobs as a small state machine and supplies two backends for it. newPage only sets a
 * flag; aboutToDraw turns the state into a beginJob or beginSheet call, and closeJob ends an open
 * job through finishJob or abandonJob. RecordingPrinter stores operations and counts sheets over
 * all jobs, while QtPrinter sends the same operations through detail::paintOp to a QPainter that
 * stays active for the whole job.
 */
#include "platform/draw/printer.h"

#include "platform/draw/paint.h"

#include <QFile>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinterInfo>

namespace draw {

// ---- Printer ----

void Printer::setOrientation(int orientation) { orientation_ = orientation == Landscape ? Landscape : Portrait; }

void Printer::newPage() {
    // Without an open job no flag is needed, as the first drawing starts a sheet anyway. Calling
    // this twice in a row still gives one new sheet.
    if (jobOpen_)
        sheetPending_ = true;
    home();
}

void Printer::endDoc() { closeJob(true); }

void Printer::abortDoc() { closeJob(false); }

void Printer::closeJob(bool send) {
    if (jobOpen_) {
        if (send) finishJob();
        else abandonJob();
    }
    // The state is reset after the hook, because RecordingPrinter's hooks still read pagesInJob().
    jobOpen_ = false;
    sheetPending_ = false;
    pagesInJob_ = 0;
    home();
}

void Printer::aboutToDraw() {
    if (!jobOpen_) {
        // The state changes only once the hook has returned. If beginJob throws, the job counts as
        // not open and closeJob calls no hook; if beginSheet throws, the sheet stays pending and
        // uncounted.
        beginJob();
        jobOpen_ = true;
        sheetPending_ = false;
        pagesInJob_ = 1;
    } else if (sheetPending_) {
        beginSheet();
        sheetPending_ = false;
        ++pagesInJob_;
    }
}

// ---- RecordingPrinter ----

void RecordingPrinter::drawText(double x, double y, const QString& text, double widthMm) {
    Op op = textOp(x, y, text, widthMm);
    // Sheets are numbered from 1 over all jobs: after a job of three sheets, the next job's first
    // operations carry page 4.
    op.page = sheets_;
    rec_.ops.push_back(op);
}

void RecordingPrinter::drawLine(double x1, double y1, double x2, double y2) {
    Op op = lineOp(x1, y1, x2, y2);
    op.page = sheets_;
    rec_.ops.push_back(op);
}

double RecordingPrinter::measureText(const QString& text) const { return referenceTextWidth(font(), text); }

void RecordingPrinter::beginJob() { beginSheet(); }

void RecordingPrinter::beginSheet() {
    // Checked before counting, so a failed sheet leaves no count or orientation, and a retry fails
    // again.
    if (failOn_ > 0 && sheets_ + 1 == failOn_)
        throw PrintError(failure_);
    ++sheets_;
    sheetOrientation_.push_back(orientation());
}

void RecordingPrinter::finishJob() { jobs_.push_back(pagesInJob()); }

void RecordingPrinter::abandonJob() { aborted_.push_back(pagesInJob()); }

// ---- QtPrinter ----

namespace {

// The printable area of the PDF page matches the preview canvas: A4 less
// 3.15 mm at the short sides' edges and 4.455 mm at the long sides' (203.7 x
// 288.09 mm upright).
QMarginsF pdfMargins(int orientation) {
    // The order is left, top, right, bottom. Landscape A4 leaves 297 - 2 x 4.455 = 288.09 mm
    // across and 210 - 2 x 3.15 = 203.7 mm down.
    return orientation == Printer::Landscape ? QMarginsF(4.455, 3.15, 4.455, 3.15) : QMarginsF(3.15, 4.455, 3.15, 4.455);
}

}  // namespace

QtPrinter::QtPrinter() : owned_(std::make_unique<QPrinter>(QPrinter::HighResolution)), printer_(owned_.get()) {
    printer_->setPageOrientation(QPageLayout::Portrait);
}

// owned_ stays empty, so the caller's QPrinter is not deleted here and must outlive this object.
QtPrinter::QtPrinter(QPrinter& shared) : printer_(&shared) {}

QtPrinter::QtPrinter(const QString& pdfPath)
    : owned_(std::make_unique<QPrinter>(QPrinter::HighResolution)), printer_(owned_.get()), pdfPath_(pdfPath) {
    printer_->setOutputFormat(QPrinter::PdfFormat);
    printer_->setPageSize(QPageSize(QPageSize::A4));
    printer_->setPageOrientation(QPageLayout::Portrait);
    printer_->setPageMargins(pdfMargins(Portrait), QPageLayout::Millimeter);
    printer_->setOutputFileName(pdfPath);
}

QtPrinter::~QtPrinter() {
    // The job has to end here: by the time the base destructor runs, finishJob can no longer reach
    // this class.
    if (jobOpen())
        endDoc();
}

bool QtPrinter::printerAvailable() { return !QPrinterInfo::availablePrinters().isEmpty(); }

QRectF QtPrinter::paintRectMm() const { return printer_->pageLayout().paintRect(QPageLayout::Millimeter); }

double QtPrinter::scaleWidth() const { return paintRectMm().width(); }

double QtPrinter::scaleHeight() const { return paintRectMm().height(); }

void QtPrinter::setOrientation(int orientation) {
    Printer::setOrientation(orientation);
    printer_->setPageOrientation(this->orientation() == Landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    if (toPdf())
        printer_->setPageMargins(pdfMargins(this->orientation()), QPageLayout::Millimeter);
}

bool QtPrinter::toFile() const { return toPdf() || printer_->outputFormat() == QPrinter::PdfFormat; }

bool QtPrinter::takesRunInJobs() const { return !toFile(); }

void QtPrinter::beginJob() {
    // A second job on a file would write over the first one.
    if (toFile() && jobCount_ > 0)
        throw PrintError("文件已写完，不能再写入：" + printer_->outputFileName().toStdString());
    // QPainter::begin opens the first page itself, so beginSheet is needed only from the second
    // sheet on.
    if (!painter_.begin(printer_)) {
        throw PrintError(toPdf() ? "无法写入文件 " + printer_->outputFileName().toStdString()
                                 : std::string("打印机无法开始打印"));
    }
}

void QtPrinter::beginSheet() {
    if (!printer_->newPage())
        throw PrintError("打印机无法开始新页");
}

void QtPrinter::finishJob() {
    painter_.end();
    if (toPdf())
        written_ << printer_->outputFileName();
    ++jobCount_;
}

void QtPrinter::abandonJob() {
    // The abort comes while the painter is still active, since ending the painter would complete
    // the document. The partial PDF is removed after that.
    printer_->abort();
    if (painter_.isActive()) painter_.end();
    if (toPdf()) QFile::remove(printer_->outputFileName());
}

void QtPrinter::drawText(double x, double y, const QString& text, double widthMm) {
    detail::paintOp(painter_, textOp(x, y, text, widthMm), detail::pxPerMm(*printer_));
}

void QtPrinter::drawLine(double x1, double y1, double x2, double y2) {
    detail::paintOp(painter_, lineOp(x1, y1, x2, y2), detail::pxPerMm(*printer_));
}

double QtPrinter::measureText(const QString& text) const { return detail::textWidthOn(*printer_, font(), text); }

}  // namespace draw
