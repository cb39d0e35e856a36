#include "locale_notice.h"

#include <QtTest>

// While the filter is installed, Qt's notice that it switched the locale to C.UTF-8 goes
// nowhere, and every other message still reaches the handler that was there before; once it
// is removed, that handler gets everything again.
class TestLocaleNotice : public QObject
{
    Q_OBJECT

private slots:
    void onlyTheNoticeIsDropped_data();
    void onlyTheNoticeIsDropped();
};

namespace {

// The notice as Qt 6.5 and later word it, started under LANG=C.
const QString notice = QStringLiteral(
    "Detected locale \"C\" with character encoding \"ANSI_X3.4-1968\", which is not UTF-8.\n"
    "Qt depends on a UTF-8 locale, and has switched to \"C.UTF-8\" instead.\n"
    "If this causes problems, reconfigure your locale. See the locale(1) manual\n"
    "for more information.");

QStringList received;

void receive(QtMsgType /*type*/, const QMessageLogContext & /*context*/, const QString &message)
{
    received += message;
}

} // namespace

void TestLocaleNotice::onlyTheNoticeIsDropped_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("dropped");

    QTest::newRow("the notice") << int{QtWarningMsg} << notice << true;
    QTest::newRow("another warning")
        << int{QtWarningMsg} << QStringLiteral("QSocketNotifier: Invalid socket 7") << false;
    QTest::newRow("the notice's words as a critical message")
        << int{QtCriticalMsg} << notice << false;
    QTest::newRow("the notice's words as information") << int{QtInfoMsg} << notice << false;
    QTest::newRow("a warning that starts as the notice does")
        << int{QtWarningMsg} << QStringLiteral("Detected locale \"C\" as the system's") << false;
    QTest::newRow("a warning that says what the notice says")
        << int{QtWarningMsg} << QStringLiteral("Locale \"C\", which is not UTF-8, was kept")
        << false;
}

void TestLocaleNotice::onlyTheNoticeIsDropped()
{
    QFETCH(int, type);
    QFETCH(QString, message);
    QFETCH(bool, dropped);

    const auto msgType = static_cast<QtMsgType>(type);
    const QMessageLogContext context;
    received.clear();
    const QtMessageHandler previous = qInstallMessageHandler(receive);
    muteQtLocaleNotice();
    qt_message_output(msgType, context, message);
    const QStringList whileMuted = received;
    unmuteQtLocaleNotice();
    qt_message_output(msgType, context, message);
    qInstallMessageHandler(previous);

    QCOMPARE(whileMuted, dropped ? QStringList() : QStringList{message});
    QCOMPARE(received, whileMuted + QStringList{message});
}

QTEST_APPLESS_MAIN(TestLocaleNotice)
#include "tst_locale_notice.moc"
