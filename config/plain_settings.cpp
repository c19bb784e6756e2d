/*
 * A new PlainSettings takes its defaults from the declarations that have a plain field.
 */
#include "config/plain_settings.h"

PlainSettings::PlainSettings()
{
    for (const SettingDeclaration& declaration : SettingDeclarations()) {
        if (declaration.plain)
            declaration.plain.set(*this, declaration.key.index, declaration.defaultValue);
    }
}
