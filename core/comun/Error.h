#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// Base of every typed error the system throws across a boundary (the collaboration core, the
// service, the file readers). The description is a Spanish sentence meant for the user.
class Error : public std::exception
{
public:
    explicit Error(QString descripcion)
        : m_descripcion(std::move(descripcion))
        , m_utf8(m_descripcion.toUtf8())
    { }

    const QString &descripcion() const noexcept { return m_descripcion; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_descripcion;
    QByteArray m_utf8;
};
