#include "locale_notice.h"
#include "rotation.h"

#include <QCoreApplication>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

static int reportWriteError(int error)
{
    std::fprintf(stderr, "rotation: write error: %s\n", std::strerror(error));
    return 1;
}

int main(int argc, char *argv[])
{
    // Messages speak the user's language, from the first one on.
    std::setlocale(LC_ALL, "");

#ifndef _WIN32
    // A closed standard output would be taken over by the first file Qt opens. (Qt on Windows
    // opens files as Win32 handles, never as descriptor 1; there the flush below fails instead.)
    if (fcntl(STDOUT_FILENO, F_GETFD) == -1)
        return reportWriteError(errno);
#endif

    muteQtLocaleNotice();
    QCoreApplication a(argc, argv);
    unmuteQtLocaleNotice();
    // The application object sets the C library's locale from the environment once more; the
    // report's decimal point is a full stop in every locale.
    std::setlocale(LC_NUMERIC, "C");

    std::fputs("Debut\n\n", stdout);
    Rotation_F(320, 100);
    std::fputs("Fin\n\n", stdout);

    // The program idles from here until it is ended from outside: the report must leave the
    // buffer now, and a report that could not be written must not pass for a running program.
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        return reportWriteError(errno);

    return QCoreApplication::exec();
}
