#include "locale_notice.h"
#include "rotation.h"

#include <QCoreApplication>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>

#ifdef ROTATION_TRANSLATED
#include <libintl.h>
#endif
#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

// The program's own words in the user's language, where its message catalog has them; English
// where it has none, or where the program is built without gettext.
static const char *translated(const char *text)
{
#ifdef ROTATION_TRANSLATED
    return gettext(text);
#else
    return text;
#endif
}

static int reportWriteError(int error)
{
    // TRANSLATORS: what failed, between the program's name and the C library's reason, as in
    // "rotation: write error: No space left on device".
    std::fprintf(stderr, "rotation: %s: %s\n", translated("write error"), std::strerror(error));
    return 1;
}

int main(int argc, char *argv[])
{
    // Messages speak the user's language, from the first one on.
    std::setlocale(LC_ALL, "");
#ifdef ROTATION_TRANSLATED
    bindtextdomain("rotation", ROTATION_LOCALEDIR);
    textdomain("rotation");
#endif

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
    // Into a pipe whose reader has gone, the write ends it silently by SIGPIPE, as in cat or seq.
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        return reportWriteError(errno);

    // No signal handler: Ctrl-C, kill and a closing terminal end the program by their signal's
    // default action, so the shell shows 128 + the signal.
    return QCoreApplication::exec();
}
