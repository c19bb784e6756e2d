#pragma once

#include <QString>
#include <stdexcept>

// An error whose text is meant for the user: it escapes the handler that raised it,
// the rest of that handler is skipped, and the error box shows the text.
class UserError : public std::runtime_error {
public:
    explicit UserError(const QString& text)
        : std::runtime_error(text.toStdString()), m_text(text) {}

    const QString& text() const { return m_text; }

private:
    QString m_text;
};
