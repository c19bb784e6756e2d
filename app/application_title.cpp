/*
 * Keeps one title string in a function-local static, created on first use; the getter returns a
 * copy and the setter passes the string to OverwriteText.
 */
#include "app/application_title.h"

#include "base/overwrite_text.h"

namespace {

QString& title()
{
    static QString value = QStringLiteral("Nubo! Laptop Battery & System Monitor");
    return value;
}

} // namespace

QString ApplicationTitle()
{
    return title();
}

void SetApplicationTitle(const QString& newTitle)
{
    OverwriteText(title(), newTitle);
}
