#include "kb/version.h"
#include "program/velm_application.h"

#include <QApplication>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <iostream>

int main(int argc, char* argv[]) {
    // A save beyond the file-size limit (ulimit -f) must fail with EFBIG and be reported
    // like a full disk, not end the program halfway through a temporary file.
    std::signal(SIGXFSZ, SIG_IGN);
    // Answered before any window system is needed.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::cout << "VELM " << velm::velmVersion() << "\n";
        return 0;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VELM"));
    QApplication::setApplicationVersion(QString::fromUtf8(
        velm::velmVersion().data(), static_cast<int>(velm::velmVersion().size())));
    QApplication::setDesktopFileName(QStringLiteral("velm"));
    const std::filesystem::path executableDir =
        QCoreApplication::applicationDirPath().toStdString();
    velm::VelmApplication velm(velm::ProgramDir::fromEnvironment(executableDir));
    return velm.run();
}
