#include "maintenance/reader_program.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "maintenance/import_source.h"

namespace importing {
namespace {

std::string& folderSet() {
    static std::string folder;
    return folder;
}

}  // namespace

void setReaderFolder(const std::string& folder) { folderSet() = folder; }

std::string readerFolder() {
    if (!folderSet().empty()) return folderSet();
    return QCoreApplication::applicationDirPath().toStdString();
}

std::chrono::milliseconds readerTimeLimit(const std::string& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    const std::uintmax_t megabytes = ec ? 0 : size / (1024 * 1024);
    return std::chrono::milliseconds(5000 + 1000 * std::min<std::uintmax_t>(megabytes, 600));
}

std::uint64_t readerOutputLimit(const std::string& path) {
    constexpr std::uint64_t kMegabyte = 1024 * 1024;
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    const std::uint64_t bytes = ec ? 0 : std::min<std::uint64_t>(size, 1024 * kMegabyte);
    return std::min<std::uint64_t>(64 * kMegabyte + 16 * bytes, 1024 * kMegabyte);
}

ReaderRun runReader(const std::string& name, const std::vector<std::string>& args,
                    std::chrono::milliseconds timeLimit, std::uint64_t outputLimit, const WholeStream& whole) {
    ReaderRun run;
    // An absolute path, so that the program is never looked for along PATH.
    const QFileInfo info(QDir(QString::fromStdString(readerFolder())).absoluteFilePath(QString::fromStdString(name)));
    const QString program = info.absoluteFilePath();
    run.program = program.toStdString();
    if (!info.exists() || !info.isFile()) {
        run.outcome = ReaderRun::Outcome::Missing;
        return run;
    }
    QStringList arguments;
    for (const std::string& a : args) arguments << QString::fromStdString(a);
    QProcess p;
    p.setProgram(program);
    p.setArguments(arguments);
    // Nothing for it to read; what it says on standard error is not ours to show.
    p.setStandardInputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    const auto left = [&] { return int(std::max<qint64>(0, qint64(timeLimit.count()) - clock.elapsed())); };
    p.start(QIODevice::ReadOnly);
    if (!p.waitForStarted(left())) {
        run.outcome = ReaderRun::Outcome::NotStarted;
        return run;
    }
    auto stop = [&](ReaderRun::Outcome why) {
        p.kill();
        p.waitForFinished(-1);
        run.outcome = why;
        return run;
    };
    // What it wrote is taken from the pipe as it comes, so that neither a
    // full pipe blocks it nor a flood fills the program's memory.
    std::vector<char> piece(std::size_t(1) << 16);
    auto take = [&] {
        for (qint64 got; (got = p.read(piece.data(), qint64(piece.size()))) > 0;) {
            if (run.out.size() + std::uint64_t(got) > outputLimit) return false;
            run.out.append(piece.data(), std::size_t(got));
        }
        return true;
    };
    // How long its output rests before what it wrote is held against a
    // whole stream: a reader that hangs once it has written everything (in
    // its library's clean-up, say) is not waited for to the limit.
    constexpr int kRestMs = 500;
    bool heldAgainstWhole = false;  // what has come so far
    for (;;) {
        const std::size_t had = run.out.size();
        if (!take()) return stop(ReaderRun::Outcome::TooLarge);
        if (run.out.size() != had) heldAgainstWhole = false;
        if (p.state() == QProcess::NotRunning) break;
        if (left() == 0) return stop(ReaderRun::Outcome::TimedOut);
        // Wakes at output, at the end, at a rest, or at the limit; the clock
        // runs from the start. A reader that closed its output yet runs on
        // is waited for; it can write no more.
        if (p.waitForReadyRead(std::min(left(), kRestMs)) || p.state() == QProcess::NotRunning) continue;
        if (whole && !heldAgainstWhole) {
            if (!take()) return stop(ReaderRun::Outcome::TooLarge);
            heldAgainstWhole = true;
            if (p.state() != QProcess::NotRunning && whole(run.out)) return stop(ReaderRun::Outcome::Whole);
        }
        if (p.state() != QProcess::NotRunning) p.waitForFinished(std::min(left(), 100));
    }
    if (!take()) return stop(ReaderRun::Outcome::TooLarge);
    if (p.exitStatus() == QProcess::CrashExit) {
        run.outcome = ReaderRun::Outcome::Crashed;
        return run;
    }
    run.outcome = ReaderRun::Outcome::Finished;
    run.status = p.exitCode();
    return run;
}

void tookTooLong(const std::string& kind, const std::string& path, std::chrono::milliseconds limit) {
    sourceError(kind + " 文件 " + path + " 读取的时间超过 " + std::to_string((limit.count() + 999) / 1000) +
                " 秒，没有读完，不能导入。");
}

bool saidAll(const ReaderRun& run) {
    return run.outcome == ReaderRun::Outcome::Whole || (run.outcome == ReaderRun::Outcome::Finished && run.status == 0);
}

ReaderRun runReaderOn(const std::string& name, const std::string& path, const std::string& kind,
                      std::chrono::milliseconds timeLimit, const WholeStream& whole) {
    const std::uint64_t outputLimit = readerOutputLimit(path);
    ReaderRun run = runReader(name, {"--", path}, timeLimit, outputLimit, whole);
    switch (run.outcome) {
    case ReaderRun::Outcome::Missing:
        sourceError("找不到读取 " + kind + " 文件的程序 " + run.program + "，不能打开 " + kind + " 文件 " + path + "。");
    case ReaderRun::Outcome::NotStarted:
        sourceError("读取 " + kind + " 文件的程序 " + run.program + " 不能启动，不能打开 " + kind + " 文件 " + path + "。");
    case ReaderRun::Outcome::TooLarge:
        sourceError(kind + " 文件 " + path + " 读出的数据超过 " + std::to_string(outputLimit / (1024 * 1024)) +
                    " MB，太大，不能导入。");
    case ReaderRun::Outcome::Finished:
    case ReaderRun::Outcome::Whole:
    case ReaderRun::Outcome::Crashed:
    case ReaderRun::Outcome::TimedOut: break;
    }
    return run;
}

}  // namespace importing
