/*
 * Builds a table with one getter and setter pair for each declared setting, then answers every get
 * and set through it. The constructor takes in the caller's bindings first, fills the remaining
 * slots from the plain fields, and refuses to finish while a slot is empty, so binding() needs no
 * check of its own.
 */
#include "config/bound_settings.h"

#include <stdexcept>

namespace {

// Pointer subtraction gives the position, which relies on FindSettingDeclaration returning a
// reference into the very vector that SettingDeclarations() returns.
size_t indexOf(SettingKey key)
{
    return size_t(&FindSettingDeclaration(key) - SettingDeclarations().data());
}

[[noreturn]] void throwMisbound(const SettingDeclaration& declaration, const char* problem)
{
    throw std::logic_error("setting \"" + declaration.iniKey.toStdString() + "\" " + problem);
}

}  // namespace

BoundSettings::BoundSettings(HeldElsewhere heldElsewhere)
{
    const std::vector<SettingDeclaration>& declarations = SettingDeclarations();
    m_bindings.resize(declarations.size());
    for (auto& [key, held] : heldElsewhere) {
        const size_t index = indexOf(key);
        if (declarations[index].plain || m_bindings[index].get)
            throwMisbound(declarations[index], "has two live values");
        m_bindings[index] = std::move(held);
    }
    for (size_t index = 0; index < declarations.size(); ++index) {
        const SettingDeclaration& declaration = declarations[index];
        if (const PlainField field = declaration.plain) {
            const int n = declaration.key.index;
            // Both lambdas hold this and reach into m_plain, so they are good only while this
            // object stays at its address.
            m_bindings[index] = {[this, field, n] { return field.get(m_plain, n); },
                                 [this, field, n](const SettingValue& value) { field.set(m_plain, n, value); }};
        }
        if (!m_bindings[index].get || !m_bindings[index].set)
            throwMisbound(declaration, "has no live value");
    }
}

const SettingBinding& BoundSettings::binding(SettingKey key) const
{
    return m_bindings[indexOf(key)];
}

SettingValue BoundSettings::get(SettingKey key) const
{
    return binding(key).get();
}

void BoundSettings::set(SettingKey key, const SettingValue& value)
{
    binding(key).set(value);
}
