#pragma once

// Answering through the test's desktop several alerts and questions that come up one after the
// other during one operation (a question, then the report of what was done), each with its own
// button, and what the consultant looked like while each was up.

#include "EscritorioPrueba.h"

#include "sesion/Corvalis.h"

#include <QPointer>

#include <memory>

namespace AlertasEnOrden {

// One alert as it showed.
struct Alerta
{
    QString texto;
    QString informativo;
    QStringList botones;
    // `enviando` of the consultant while it was up.
    bool enviando = false;
};

// Answers the next alerts the application shows through `escritorio`, one after the other, with
// the buttons titled `botones` in order ("" closes one as Escape would), and records each; alerts
// after those are answered as `escritorio` answers them otherwise.
inline std::shared_ptr<QList<Alerta>>
responder(EscritorioPrueba &escritorio, const QStringList &botones, const Corvalis &corvalis)
{
    auto vistas = std::make_shared<QList<Alerta>>();
    QPointer<const Corvalis> consultor(&corvalis);
    for (const QString &boton : botones) {
        escritorio.contestarCon([vistas, consultor, boton](const Escritorio::Aviso &alerta) {
            Alerta vista {
                alerta.texto, alerta.detalle, {}, consultor && consultor->enviando.value()};
            for (const Escritorio::Aviso::Boton &titulo : alerta.botones)
                vista.botones.append(titulo.titulo);
            vistas->append(vista);
            return boton;
        });
    }
    return vistas;
}

} // namespace AlertasEnOrden
