#pragma once

#include "ComponentesCV.h"

#include <QJsonObject>
#include <QPointer>

#include <optional>

class Corvalis;
class QLabel;
class SesionGuion;

// The card of an action the consultant proposes: what it is, a preview of exactly what it will
// do, "Descartar" and "Aplicar", and the undo hint for the kinds that change the script. It keeps
// nothing of its own: the action, the consultant and the session are read again whenever they
// change. "Aplicar" waits while the script is read-only or a request is on its way.
class AccionCV : public TarjetaCV
{
    Q_OBJECT

public:
    // `a` is the "accion" record of the answer `m`.
    AccionCV(Corvalis &cv, SesionGuion *sesion, const QJsonObject &m, const QJsonObject &a,
             QWidget *padre = nullptr);

    QLabel *titulo() const { return m_titulo; }
    // The preview of the action; empty for a kind the card does not know.
    QWidget *detalle() const { return m_detalle; }
    BotonTexto *descartar() const { return m_descartar; }
    BotonAmbar *aplicar() const { return m_aplicar; }
    // "Puedes deshacerlo con Ctrl+Z."; null for the kinds that act outside the script.
    QLabel *pista() const { return m_pista; }

private:
    void construirDetalle();
    // What follows the consultant and the session: the button's state, and the count of a
    // character's appearances, asked again each time.
    void actualizar();
    void alAplicar();

    QPointer<Corvalis> m_cv;
    QPointer<SesionGuion> m_sesion;
    QJsonObject m_m;
    QJsonObject m_a;
    QString m_tipo;
    QLabel *m_titulo = nullptr;
    QWidget *m_detalle = nullptr;
    QLabel *m_apariciones = nullptr;
    BotonTexto *m_descartar = nullptr;
    BotonAmbar *m_aplicar = nullptr;
    QLabel *m_pista = nullptr;
};

// The texts of an action card, each read from the action as it stands.
namespace TextosAccion {

// A scene reference's text: its "n" as plain text (a text unchanged, a number in its shortest
// decimal form: 12, 12.5); anything else, or no reference, "".
QString escena(const QJsonValue &referencia);
// The card's title for the action's kind ("Acción" for one it does not know).
QString titulo(const QJsonObject &a, const Corvalis &cv, const SesionGuion *sesion);
// The line of a structure action about the script's running time: only when the action brings
// a number and the script has none yet.
std::optional<QString> duracion(const QJsonObject &a, const SesionGuion *sesion);
// C of "renombrar": how often the character `de` appears in the script's document; 0 without a
// core or a document, or when the core fails.
qint64 apariciones(const QString &de, const SesionGuion *sesion);

} // namespace TextosAccion
