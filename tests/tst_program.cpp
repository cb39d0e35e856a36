#include "default_report.h"

#include <QtTest>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#else
#include <sys/types.h>
#include <unistd.h>
#endif

// Runs the program as a user would and reads its standard output through a pipe. It is the
// one just built, or the one that ROTATION_PROGRAM names (an installed package, say).
// Checks expect this suite's skips by name and message: .ci/windows those on Windows, where each
// message starts with "Windows", and .ci/portability those where localedef, stdbuf and /dev/full
// are missing. Renaming a test or changing a skip's words changes them there too.
class TestProgram : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void reportsThenIdles_data();
    void reportsThenIdles();
    void sameInEveryEnvironment_data();
    void sameInEveryEnvironment();
    void endsBySignal_data();
    void endsBySignal();
    void frenchLocaleChangesNothing();
    void writeErrorIsReported_data();
    void writeErrorIsReported();
    void writeErrorInUsersLanguage_data();
    void writeErrorInUsersLanguage();
    void everyCatalogIsUsed_data();
    void everyCatalogIsUsed();

private:
    // fr_FR.UTF-8 and de_DE.UTF-8, built by localedef: LOCPATH's value for them, or why there
    // is none. Their folder is made by initTestCase(), not with the suite: QtTest's -functions
    // and -help end the process by exit(), which would leave a folder made earlier behind.
    std::unique_ptr<QTemporaryDir> locales;
    QString locpath;
    QString noLocales;
};

namespace {

// Standard output is a text stream, whose lines end as the platform's do.
QByteArray textLines(const QByteArray &text)
{
#ifdef Q_OS_WIN
    return QByteArray(text).replace("\n", "\r\n");
#else
    return text;
#endif
}

const QByteArray fullOutput = textLines("Debut\n\n" + defaultReport() + "Fin\n\n");

QString programPath()
{
    return qEnvironmentVariable("ROTATION_PROGRAM", QStringLiteral(ROTATION_PROGRAM));
}

// Starts the program and returns what it has written once the whole report could be there.
QByteArray startAndReadReport(QProcess &program, const QStringList &arguments)
{
    program.start(programPath(), arguments);
    if (!program.waitForStarted())
        return {};
    QByteArray out;
    while (out.size() < fullOutput.size() && program.waitForReadyRead(10000))
        out += program.readAllStandardOutput();
    return out;
}

#ifdef Q_OS_WIN
// Starts the program with its standard output the writing end of a pipe whose reader has gone.
void startIntoBrokenPipe(QProcess &program)
{
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE reader = nullptr;
    HANDLE writer = nullptr;
    QVERIFY(CreatePipe(&reader, &writer, &inherited, 0));
    CloseHandle(reader);
    program.setCreateProcessArgumentsModifier(
        [writer](QProcess::CreateProcessArguments *arguments) {
            arguments->startupInfo->hStdOutput = writer;
        });
    program.start(programPath(), QStringList());
    CloseHandle(writer);
}
#else
// Starts the program (the one given, or the one under test) with its standard output redirected
// by the shell (">/dev/full", say), behind the launcher given, if any (stdbuf, say).
void startRedirected(QProcess &program, const QString &redirection, const QString &launcher = {},
                     const QString &path = programPath())
{
    program.start("/bin/sh", {"-c", "exec " + launcher + " \"$0\" " + redirection, path});
}
#endif

// Not every POSIX system has what the write-error cases use: macOS has neither /dev/full nor
// stdbuf, FreeBSD no /dev/full. Returns those of the files (absolute paths) and programs (found
// on PATH) named that are missing here, or nothing.
QString missing(const QStringList &needs)
{
    QStringList missing;
    for (const QString &need : needs) {
        const bool found = need.startsWith('/') ? QFileInfo::exists(need)
                                                : !QStandardPaths::findExecutable(need).isEmpty();
        if (!found)
            missing += need;
    }
    return missing.join(", ");
}

// Waits for the program to end by itself, which it must do with status 1 and only the message
// given on standard error.
void checkFailsWith(QProcess &program, const QByteArray &message)
{
    QVERIFY(program.waitForFinished(20000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
    QCOMPARE(program.readAllStandardError(), message);
}

// After the report the program must stay alive and silent; ends it once that is checked.
void checkIdlesSilently(QProcess &program)
{
    QVERIFY(!program.waitForReadyRead(500));
    QCOMPARE(program.state(), QProcess::Running);
    QCOMPARE(program.readAllStandardOutput(), QByteArray());
    QCOMPARE(program.readAllStandardError(), QByteArray());
    program.kill();
    QVERIFY(program.waitForFinished());
}

#ifdef ROTATION_LANGUAGES
// The translation of the message given in the po file named: its msgstr, whose string may go on
// over the lines below it; empty if the file does not translate the message.
QByteArray translationIn(const QString &poFile, const QByteArray &message)
{
    QFile po(poFile);
    if (!po.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    // A po string's text: its quotes removed and the escapes that a message may hold undone.
    const auto text = [](const QByteArray &quoted) {
        return quoted.mid(1, quoted.size() - 2).replace("\\\"", "\"").replace("\\\\", "\\");
    };
    const QList<QByteArray> lines = po.readAll().split('\n');
    for (int i = 0; i + 1 < lines.size(); ++i) {
        if (lines.at(i) != "msgid \"" + message + '"')
            continue;
        if (!lines.at(i + 1).startsWith("msgstr \""))
            return {};
        QByteArray translation = text(lines.at(i + 1).mid(7).trimmed());
        for (int k = i + 2; k < lines.size() && lines.at(k).startsWith('"'); ++k)
            translation += text(lines.at(k).trimmed());
        return translation;
    }
    return {};
}
#endif

} // namespace

// Why the cases of the message catalogs cannot run in this build, where they cannot.
#if defined(Q_OS_WIN)
#define NO_CATALOG_CASES "Windows has no gettext: the program's messages there are English"
#elif !defined(ROTATION_LOCAL_CATALOGS_PROGRAM)
#define NO_CATALOG_CASES "this build makes no message catalogs (configuring says why)"
#endif

void TestProgram::initTestCase()
{
    // The cases choose a language by LC_ALL alone, for the program and for this suite, which asks
    // its own C library for the words to expect: LANGUAGE would come before LC_ALL in both.
    qunsetenv("LANGUAGE");
#ifdef Q_OS_WIN
    noLocales = "Windows has no localedef locales";
#else
    // A shell's background job starts with SIGINT ignored, a caller may ignore SIGPIPE, and the
    // program would inherit that. It installs no handler of its own: the signals' default action
    // must be what ends it.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE})
        QVERIFY(std::signal(signal, SIG_DFL) != SIG_ERR);

    // A compiled locale is in one byte order, and the C library reads only its own. Each locale
    // is built in this suite's order, the program's when it is the one just built. A program
    // that ROTATION_PROGRAM names (run under an emulator, say) may have the other order, so then
    // each is built in both, and LOCPATH names both folders.
    if (!missing({"localedef"}).isEmpty()) {
        noLocales = "this system has no localedef to build fr_FR.UTF-8 and de_DE.UTF-8 with";
        return;
    }
    locales = std::make_unique<QTemporaryDir>();
    QVERIFY(locales->isValid());
    QStringList orders = {QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "little-endian"
                                                                        : "big-endian"};
    if (qEnvironmentVariableIsSet("ROTATION_PROGRAM"))
        orders += orders.first() == "little-endian" ? "big-endian" : "little-endian";
    QStringList folders;
    for (const QString &order : orders) {
        const QString folder = locales->filePath(order);
        QVERIFY(QDir().mkpath(folder));
        for (const QString locale : {"fr_FR", "de_DE"}) {
            QProcess localedef;
            localedef.start(
                "localedef",
                {"--" + order, "-i", locale, "-f", "UTF-8", folder + "/" + locale + ".UTF-8"});
            if (!localedef.waitForFinished(60000) || localedef.exitStatus() != QProcess::NormalExit
                || localedef.exitCode() != 0) {
                noLocales =
                    "localedef could not build " + locale + ".UTF-8 (Debian package: locales)";
                return;
            }
        }
        folders += folder;
    }
    locpath = folders.join(':');
#endif
}

void TestProgram::reportsThenIdles_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no arguments") << QStringList();
    QTest::newRow("help and version") << QStringList{"--help", "--version"};
    QTest::newRow("numbers and words") << QStringList{"10", "-5", "Angle=3", ""};
}

void TestProgram::reportsThenIdles()
{
    QFETCH(QStringList, arguments);
    QProcess program;
    QCOMPARE(startAndReadReport(program, arguments), fullOutput);
    checkIdlesSilently(program);
}

// Programs like this one run where no locale is set (cron, systemd, containers, env -i): the
// report is the same and standard error stays empty with only PATH set, with a UTF-8 locale,
// and with the C locale asked for by name.
void TestProgram::sameInEveryEnvironment_data()
{
    QTest::addColumn<QStringList>("variables");
    QTest::newRow("only PATH") << QStringList();
    QTest::newRow("LANG=C.UTF-8") << QStringList{"LANG=C.UTF-8"};
    QTest::newRow("LANG=C") << QStringList{"LANG=C"};
    QTest::newRow("LC_ALL=POSIX") << QStringList{"LANG=C.UTF-8", "LC_ALL=POSIX"};
}

void TestProgram::sameInEveryEnvironment()
{
    QFETCH(QStringList, variables);
    QProcessEnvironment environment;
    environment.insert("PATH", qEnvironmentVariable("PATH"));
    for (const QString &variable : variables)
        environment.insert(variable.section('=', 0, 0), variable.section('=', 1));
    QProcess program;
    program.setProcessEnvironment(environment);
    QCOMPARE(startAndReadReport(program, {}), fullOutput);
    checkIdlesSilently(program);
}

// Ctrl-C, kill and a closing terminal each end the idle program at once, ended by that signal.
// A pipe whose reader has gone ends it too, silently, by SIGPIPE's default action, as it ends cat
// or seq in a pipeline.
void TestProgram::endsBySignal_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("readerGone");
#ifndef Q_OS_WIN
    QTest::newRow("SIGINT") << SIGINT << false;
    QTest::newRow("SIGTERM") << SIGTERM << false;
    QTest::newRow("SIGHUP") << SIGHUP << false;
    QTest::newRow("SIGPIPE, the pipe's reader gone") << SIGPIPE << true;
#endif
}

void TestProgram::endsBySignal()
{
#ifdef Q_OS_WIN
    // QSKIP itself, as Qt 5 declares it, trips -Wpedantic under clang.
    QTest::qSkip("Windows has no POSIX signals: a process there is ended by TerminateProcess",
                 __FILE__, __LINE__);
#else
    QFETCH(int, signal);
    QFETCH(bool, readerGone);
    QProcess program;
    if (readerGone) {
        // The writing end of a pipe whose reading end is closed, which the program inherits as its
        // standard output.
        int ends[2];
        QVERIFY(::pipe(ends) == 0);
        ::close(ends[0]);
        startRedirected(program, ">&" + QString::number(ends[1]));
        const bool started = program.waitForStarted();
        ::close(ends[1]);
        QVERIFY(started);
    } else {
        QCOMPARE(startAndReadReport(program, {}), fullOutput);
        // kill() with 0 or -1 would reach far more than the program.
        const auto pid = static_cast<pid_t>(program.processId());
        QVERIFY(pid > 0);
        QCOMPARE(::kill(pid, signal), 0);
    }
    QVERIFY(program.waitForFinished(5000));
    QCOMPARE(program.exitStatus(), QProcess::CrashExit);
    QCOMPARE(program.exitCode(), signal);
    QCOMPARE(program.readAllStandardError(), QByteArray());
#endif
}

void TestProgram::frenchLocaleChangesNothing()
{
    if (!noLocales.isEmpty()) {
        // QSKIP itself, as Qt 5 declares it, trips -Wpedantic under clang.
        QTest::qSkip(qPrintable(noLocales), __FILE__, __LINE__);
        return;
    }
    // The locale must really use a decimal comma, or this test would prove nothing.
    qputenv("LOCPATH", locpath.toLocal8Bit());
    QVERIFY(std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"));
    char sample[16];
    std::snprintf(sample, sizeof sample, "%.2f", 0.625);
    std::setlocale(LC_NUMERIC, "C");
    qunsetenv("LOCPATH");
    QCOMPARE(QByteArray(sample), QByteArray("0,62"));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LOCPATH", locpath);
    environment.insert("LC_ALL", "fr_FR.UTF-8");

#ifndef Q_OS_WIN
    // The program's own C library must load the locale too: a program run under an emulator
    // reads it in its own byte order. Its reason for a write error then is French; its own words
    // are French only where it finds its catalog.
    QProcess failing;
    failing.setProcessEnvironment(environment);
    startRedirected(failing, ">&-");
    QVERIFY(failing.waitForFinished(20000));
    QCOMPARE(failing.exitStatus(), QProcess::NormalExit);
    QCOMPARE(failing.exitCode(), 1);
    const QByteArray error = failing.readAllStandardError();
    QVERIFY2(error.endsWith(": Mauvais descripteur de fichier\n"), error.constData());
#endif

    QProcess program;
    program.setProcessEnvironment(environment);
    QCOMPARE(startAndReadReport(program, {}), fullOutput);
    checkIdlesSilently(program);
}

void TestProgram::writeErrorIsReported_data()
{
    QTest::addColumn<QString>("launcher");
    QTest::addColumn<QString>("redirection");
    QTest::addColumn<QStringList>("needs");
    QTest::addColumn<QByteArray>("message");
#ifdef Q_OS_WIN
    // Windows has no /dev/full, nor a way to close a child's standard output. Its C runtime
    // reports a write into a pipe whose reader has gone as EINVAL.
    QTest::newRow("pipe whose reader has gone")
        << QString() << QString() << QStringList()
        << textLines("rotation: write error: Invalid argument\n");
#else
    const QString full = ">/dev/full";
    const QByteArray noSpace = "rotation: write error: No space left on device\n";
    QTest::newRow("full device") << QString() << full << QStringList{"/bin/sh", "/dev/full"}
                                 << noSpace;
    // Each line fails as it is written, and the last flush finds nothing left to write.
    const QStringList stdbufNeeds{"/bin/sh", "/dev/full", "stdbuf"};
    QTest::newRow("full device, line-buffered as on a terminal")
        << "stdbuf -oL" << full << stdbufNeeds << noSpace;
    QTest::newRow("full device, unbuffered") << "stdbuf -o0" << full << stdbufNeeds << noSpace;
    QTest::newRow("closed output") << QString() << ">&-" << QStringList{"/bin/sh"}
                                   << QByteArray("rotation: write error: Bad file descriptor\n");
#endif
}

void TestProgram::writeErrorIsReported()
{
    QFETCH(QString, launcher);
    QFETCH(QString, redirection);
    QFETCH(QStringList, needs);
    QFETCH(QByteArray, message);
    const QString absent = missing(needs);
    if (!absent.isEmpty()) {
        QTest::qSkip(qPrintable("this case needs what is missing here: " + absent), __FILE__,
                     __LINE__);
        return;
    }
    QProcess program;
    // stdbuf preloads a library of its own, ahead of AddressSanitizer's, which would refuse it.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("ASAN_OPTIONS",
                       environment.value("ASAN_OPTIONS") + ":verify_asan_link_order=0");
    // The messages as the C library words them in English, whatever the caller's language.
    environment.insert("LC_ALL", "C");
    program.setProcessEnvironment(environment);
#ifdef Q_OS_WIN
    startIntoBrokenPipe(program);
#else
    startRedirected(program, redirection, launcher);
#endif
    checkFailsWith(program, message);
}

// The write error in the user's language: the program's own words from its message catalog, the
// reason from the C library. This runs the program as built but taking its catalogs from the
// folder "catalogs" in the folder it runs in, which each case fills: with the French catalog that
// the build made, with a file that is no catalog, or with nothing.
void TestProgram::writeErrorInUsersLanguage_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("catalog");
    QTest::addColumn<QString>("redirection");
    QTest::addColumn<QByteArray>("words");
    QTest::addColumn<QByteArray>("reason");
#ifndef Q_OS_WIN
    const QString full = ">/dev/full";
    const QString closed = ">&-";
    const QByteArray french = "erreur d'écriture";
    const QByteArray english = "write error";
    const QByteArray noSpace = "Aucun espace disponible sur le périphérique";
    const QByteArray badDescriptor = "Mauvais descripteur de fichier";
    QTest::newRow("French, full device") << "fr_FR.UTF-8"
                                         << "French" << full << french << noSpace;
    QTest::newRow("French, closed output") << "fr_FR.UTF-8"
                                           << "French" << closed << french << badDescriptor;
    QTest::newRow("C, full device")
        << "C"
        << "French" << full << english << QByteArray("No space left on device");
    QTest::newRow("C, closed output")
        << "C"
        << "French" << closed << english << QByteArray("Bad file descriptor");
    // The reason as the C library gives it in German, empty here: the test asks it.
    QTest::newRow("German, without a German catalog")
        << "de_DE.UTF-8"
        << "French" << full << english << QByteArray();
    QTest::newRow("French, catalog missing") << "fr_FR.UTF-8"
                                             << "none" << full << english << noSpace;
    QTest::newRow("French, catalog broken") << "fr_FR.UTF-8"
                                            << "broken" << closed << english << badDescriptor;
#endif
}

void TestProgram::writeErrorInUsersLanguage()
{
#ifdef NO_CATALOG_CASES
    QSKIP(NO_CATALOG_CASES);
#else
    QFETCH(QString, locale);
    QFETCH(QString, catalog);
    QFETCH(QString, redirection);
    QFETCH(QByteArray, words);
    QFETCH(QByteArray, reason);
    if (locale != "C" && !noLocales.isEmpty()) {
        QTest::qSkip(qPrintable(noLocales), __FILE__, __LINE__);
        return;
    }
    const QString absent = missing(redirection == ">/dev/full" ? QStringList{"/bin/sh", "/dev/full"}
                                                               : QStringList{"/bin/sh"});
    if (!absent.isEmpty()) {
        QTest::qSkip(qPrintable("this case needs what is missing here: " + absent), __FILE__,
                     __LINE__);
        return;
    }

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString catalogFolder = folder.filePath("catalogs/fr/LC_MESSAGES");
    QVERIFY(QDir().mkpath(catalogFolder));
    const QString installed = catalogFolder + "/rotation.mo";
    if (catalog == "French") {
        QVERIFY(QFile::copy(ROTATION_CATALOGS "/fr/LC_MESSAGES/rotation.mo", installed));
    } else if (catalog == "broken") {
        QFile broken(installed);
        QVERIFY(broken.open(QIODevice::WriteOnly));
        QVERIFY(broken.write("msgid \"write error\"\nmsgstr \"cassé\"\n") > 0);
    }

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LOCPATH", locpath);
    environment.insert("LC_ALL", locale);
    if (reason.isEmpty()) {
        // The C library's words, in that language and in its character set.
        const QByteArray before = std::setlocale(LC_ALL, nullptr);
        qputenv("LOCPATH", locpath.toLocal8Bit());
        QVERIFY(std::setlocale(LC_ALL, qPrintable(locale)));
        reason = std::strerror(ENOSPC);
        std::setlocale(LC_ALL, before.constData());
        qunsetenv("LOCPATH");
    }

    QProcess program;
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(folder.path());
    startRedirected(program, redirection, {}, ROTATION_LOCAL_CATALOGS_PROGRAM);
    checkFailsWith(program, "rotation: " + words + ": " + reason + "\n");
#endif
}

// Every catalog that the build makes is the one the program speaks from, in its language: each
// row puts one language's catalog where the program looks, asks for that language by LANGUAGE,
// and expects the write error's words that its po/<language>.po gives. LANGUAGE needs a locale
// that the suite built: the C library ignores it in C, and newer ones in C.UTF-8 too.
void TestProgram::everyCatalogIsUsed_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QByteArray>("words");
#ifdef ROTATION_LANGUAGES
    for (const QString &language : QString(ROTATION_LANGUAGES).split(' ', Qt::SkipEmptyParts)) {
        QTest::newRow(qPrintable(language))
            << language
            << translationIn(QString(ROTATION_PO_FOLDER "/%1.po").arg(language), "write error");
    }
#endif
}

void TestProgram::everyCatalogIsUsed()
{
#ifdef NO_CATALOG_CASES
    QSKIP(NO_CATALOG_CASES);
#else
    QFETCH(QString, language);
    QFETCH(QByteArray, words);
    QVERIFY2(!words.isEmpty(), "its po file does not translate \"write error\"");
    if (!noLocales.isEmpty()) {
        QTest::qSkip(qPrintable(noLocales), __FILE__, __LINE__);
        return;
    }

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString catalogFolder = folder.filePath("catalogs/" + language + "/LC_MESSAGES");
    QVERIFY(QDir().mkpath(catalogFolder));
    QVERIFY(QFile::copy(ROTATION_CATALOGS "/" + language + "/LC_MESSAGES/rotation.mo",
                        catalogFolder + "/rotation.mo"));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LOCPATH", locpath);
    environment.insert("LC_ALL", "fr_FR.UTF-8");
    environment.insert("LANGUAGE", language);
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(folder.path());
    startRedirected(program, ">&-", {}, ROTATION_LOCAL_CATALOGS_PROGRAM);
    QVERIFY(program.waitForFinished(20000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
    // After the words comes the C library's reason, in that language where it has one.
    const QByteArray error = program.readAllStandardError();
    QVERIFY2(error.startsWith("rotation: " + words + ": "), error.constData());
#endif
}

QTEST_GUILESS_MAIN(TestProgram)
#include "tst_program.moc"
