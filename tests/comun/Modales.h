#pragma once

#include "EscritorioPrueba.h"

#include <QStringList>

#include <functional>
#include <optional>

// Answers, through a test's desktop of its own, the modal windows an operation asks the desktop
// for, in order: alerts and questions, prompts and file panels. From its construction to the end
// of its scope it is the application's desktop (an `EscritorioPrueba`). Each modal is recorded as
// "alerta: <text>", "panel: <name filters>" or "pedir: <title>"; one with no answer left is
// cancelled.
class Modales
{
public:
    // One modal as the application asked for it.
    struct Modal
    {
        // As `vistos` records it.
        QString descripcion;
        // The alert or question; none for a prompt or a panel.
        std::optional<Escritorio::Aviso> aviso;
        // The file panel; none for anything else.
        std::optional<Escritorio::Pedido> panel;
    };
    // The answer to one modal: the title of the button pressed for an alert, the path chosen in a
    // panel, the text typed into a prompt; none cancels it.
    using Respuesta = std::function<std::optional<QString>(const Modal &)>;

    explicit Modales(QList<Respuesta> respuestas = {})
        : m_respuestas(std::move(respuestas))
    {
        m_escritorio.contestarSiempre([this](const Escritorio::Aviso &aviso) {
            return responder({QStringLiteral("alerta: ") + aviso.texto, aviso, std::nullopt})
                .value_or(QString());
        });
        m_escritorio.responderSiempre([this](const Escritorio::Pedido &panel) {
            return responder(
                {QStringLiteral("panel: ")
                     + panel.filtro.split(QStringLiteral(";;"), Qt::SkipEmptyParts).join(u';'),
                 std::nullopt, panel});
        });
        m_escritorio.escribirSiempre([this](const EscritorioPrueba::Pregunta &pedido) {
            return responder(
                {QStringLiteral("pedir: ") + pedido.mensaje, std::nullopt, std::nullopt});
        });
    }
    Modales(const Modales &) = delete;
    Modales &operator=(const Modales &) = delete;

    void agregar(Respuesta respuesta) { m_respuestas.append(std::move(respuesta)); }
    const QStringList &vistos() const { return m_vistos; }
    // The desktop the modals come to.
    EscritorioPrueba &escritorio() { return m_escritorio; }

    // Presses the button with that text.
    static Respuesta pulsar(const QString &texto) { return dar(texto); }
    // Chooses a file in a panel.
    static Respuesta elegir(const QString &ruta) { return dar(ruta); }
    // Types into the prompt's field and accepts.
    static Respuesta escribir(const QString &texto) { return dar(texto); }
    static std::optional<QString> cancelar(const Modal &) { return std::nullopt; }

private:
    static Respuesta dar(const QString &valor)
    {
        return [valor](const Modal &) {
            return std::optional(valor);
        };
    }

    std::optional<QString> responder(const Modal &modal)
    {
        m_vistos.append(modal.descripcion);
        if (m_respuestas.isEmpty())
            return std::nullopt;
        return m_respuestas.takeFirst()(modal);
    }

    QList<Respuesta> m_respuestas;
    QStringList m_vistos;
    // Last: in place once the answers are ready.
    EscritorioPrueba m_escritorio;
};
