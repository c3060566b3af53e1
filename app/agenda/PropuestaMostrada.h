#pragma once

#include "produccion/PropuestaAgenda.h"

#include <QObject>

#include <optional>

// The proposal a calendar window previews, shared by the window and its proposal bar: either may
// replace or clear it, and both hear every change.
class PropuestaMostrada : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    const std::optional<PropuestaAgenda> &valor() const { return m_valor; }
    void setValor(const std::optional<PropuestaAgenda> &valor)
    {
        if (m_valor == valor)
            return;
        m_valor = valor;
        Q_EMIT cambiada();
    }

Q_SIGNALS:
    void cambiada();

private:
    std::optional<PropuestaAgenda> m_valor;
};
