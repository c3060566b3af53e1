#pragma once

// Answering several modal alerts that come up one after the other during one operation (a
// question, then the report of what was done), each with its own button, and what the consultant
// looked like while each was up.

#include "AlertasPrueba.h"

#include "sesion/Corvalis.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPointer>

#include <memory>

namespace AlertasEnOrden {

// One modal alert as it showed.
struct Alerta
{
    QString texto;
    QString informativo;
    QStringList botones;
    // `enviando` of the consultant while it was up.
    bool enviando = false;
};

// Answers the modal alerts that come up, one after the other, with the buttons titled `botones`
// in order ("" closes one as its single button would), and records each; alerts after those are
// left alone.
inline std::shared_ptr<QList<Alerta>> responder(const QStringList &botones,
                                                const Corvalis &corvalis)
{
    auto vistas = std::make_shared<QList<Alerta>>();
    auto ultima = std::make_shared<QPointer<QWidget>>();
    QPointer<const Corvalis> consultor(&corvalis);
    AlertasPrueba::alAparecer([=](QWidget *modal) {
        if (vistas->size() >= botones.size())
            return true;
        auto *alerta = qobject_cast<QMessageBox *>(modal);
        // The one answered a moment ago may still be on its way out.
        if (!alerta || alerta == ultima->data())
            return false;
        *ultima = alerta;
        Alerta vista {alerta->text(),
                      alerta->informativeText(),
                      {},
                      consultor && consultor->enviando.value()};
        for (QAbstractButton *boton : alerta->buttons())
            vista.botones.append(boton->text());
        vistas->append(vista);
        const QString boton = botones.at(vistas->size() - 1);
        for (QAbstractButton *candidato : alerta->buttons()) {
            if (!boton.isEmpty() && candidato->text() == boton) {
                candidato->click();
                return vistas->size() >= botones.size();
            }
        }
        alerta->done(0);
        return vistas->size() >= botones.size();
    });
    return vistas;
}

} // namespace AlertasEnOrden
