/*
 * Puts a filter in front of the current Qt message handler, then restores that handler.
 */
#include "locale_notice.h"

#include <QString>
#include <QtGlobal>

namespace {

QtMessageHandler qtHandler = nullptr;

void dropLocaleNotice(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Type and both fragments must match; other locale warnings pass through.
    const bool isLocaleNotice = type == QtWarningMsg
        && message.startsWith(QLatin1String("Detected locale \""))
        && message.contains(QLatin1String("which is not UTF-8"));
    if (!isLocaleNotice)
        qtHandler(type, context, message);
}

} // namespace

void muteQtLocaleNotice()
{
    // Must not run twice without an unmute between, or the filter would forward to itself.
    qtHandler = qInstallMessageHandler(dropLocaleNotice);
}

void unmuteQtLocaleNotice()
{
    qInstallMessageHandler(qtHandler);
}
