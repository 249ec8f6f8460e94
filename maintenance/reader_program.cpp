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

ReaderRun runReader(const std::string& name, const std::vector<std::string>& args,
                    std::chrono::milliseconds timeLimit) {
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
    // waitForFinished keeps reading the pipe while it waits, so a reader that
    // writes much never blocks on a full pipe.
    p.waitForFinished(left());
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished(-1);
        run.outcome = ReaderRun::Outcome::TimedOut;
        return run;
    }
    const QByteArray out = p.readAllStandardOutput();
    run.out.assign(out.constData(), std::size_t(out.size()));
    if (p.exitStatus() == QProcess::CrashExit) {
        run.outcome = ReaderRun::Outcome::Crashed;
        return run;
    }
    run.outcome = ReaderRun::Outcome::Finished;
    run.status = p.exitCode();
    return run;
}

ReaderRun runReaderOn(const std::string& name, const std::string& path, const std::string& kind,
                      std::chrono::milliseconds timeLimit) {
    ReaderRun run = runReader(name, {"--", path}, timeLimit);
    switch (run.outcome) {
    case ReaderRun::Outcome::Missing:
        sourceError("找不到读取 " + kind + " 文件的程序 " + run.program + "，不能打开 " + kind + " 文件 " + path + "。");
    case ReaderRun::Outcome::NotStarted:
        sourceError("读取 " + kind + " 文件的程序 " + run.program + " 不能启动，不能打开 " + kind + " 文件 " + path + "。");
    case ReaderRun::Outcome::Finished:
    case ReaderRun::Outcome::Crashed:
    case ReaderRun::Outcome::TimedOut: break;
    }
    return run;
}

}  // namespace importing
