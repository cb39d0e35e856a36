#pragma once

// Qt 6.5 and later, started where the locale's character encoding is not UTF-8 (no locale set at
// all, as under cron, systemd or env -i, or LANG=C), switch the encoding to C.UTF-8 and say so in
// a warning of four lines on standard error. The switch changes nothing here: the report is ASCII
// that the program formats itself, in no locale. So that one notice is dropped, and only while
// the application object is being built; every other message still reaches Qt's handler.
void muteQtLocaleNotice();
void unmuteQtLocaleNotice();
