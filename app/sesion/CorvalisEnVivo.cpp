// The consultant's live answer stream: the pieces of an answer that the service pushes on the
// user's private channel while it writes it, collected in order per message; a gap breaks the
// message's text for good, and the end of an answer starts a load that brings the whole text.

#include "Corvalis.h"

#include "sesion/SesionGuion.h"

#include <QJsonValue>
#include <QVariant>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The script an event belongs to: a whole number in its digits, a text as it is; anything else
// names none.
QString guionDe(const QJsonValue &valor)
{
    if (valor.isString())
        return valor.toString();
    if (const std::optional<qint64> numero = Corvalis::id(valor))
        return QString::number(*numero);
    return {};
}

// The number of a piece: the whole part of a number; 0 when there is none, or it does not fit
// in 64 bits.
qint64 piezaDe(const QJsonValue &valor)
{
    if (!valor.isDouble())
        return 0;
    // Whole numbers that the JSON held as such keep every digit.
    const QVariant exacto = valor.toVariant();
    if (exacto.typeId() == QMetaType::LongLong)
        return exacto.toLongLong();
    const double entero = std::trunc(valor.toDouble());
    // 2^63 is the first value outside; -2^63 is still inside.
    if (!std::isfinite(entero) || entero >= 9223372036854775808.0
        || entero < -9223372036854775808.0)
        return 0;
    return qint64(entero);
}

} // namespace

template<typename Cambio>
void Corvalis::cambiarVivos(Cambio cambio)
{
    // The property lets go of its table while it changes, so the change is made in place: a
    // copy of the table (and of the growing text in it) for every piece made a long answer
    // slower with each piece.
    Vivos vivos = vivo.valueBypassingBindings();
    vivo.setValueBypassingBindings(Vivos {});
    const bool cambiado = cambio(vivos);
    vivo.setValueBypassingBindings(std::move(vivos));
    if (cambiado)
        vivo.notify();
}

void Corvalis::recibirEnVivo(const QJsonObject &evento)
{
    if (!sesion)
        return;
    // Every script's events come on the user's one private channel.
    const QString guion = guionDe(evento.value(u"guionId"));
    if (guion.isEmpty() || guion != sesion->codigo())
        return;
    const std::optional<qint64> mensaje = id(evento.value(u"mensajeId"));
    const QJsonValue tipo = evento.value(u"tipo");
    if (!mensaje || !tipo.isString())
        return;

    if (tipo.toString() == u"listo") {
        // The load runs on its own: the channel's next frame does not wait for it.
        cargar();
        return;
    }
    if (tipo.toString() == u"reinicio") {
        cambiarVivos([&](Vivos &vivos) { return vivos.remove(*mensaje); });
        return;
    }
    if (tipo.toString() != u"texto")
        return;

    const qint64 pieza = piezaDe(evento.value(u"seq"));
    const QJsonValue texto = evento.value(u"texto");
    cambiarVivos([&](Vivos &vivos) {
        auto entrada = vivos.find(*mensaje);
        if (entrada == vivos.end()) {
            // Past the cap a new answer is not followed: it shows as being thought until the
            // load that ends it brings its text.
            if (vivos.size() >= respuestasEnVivoMaximas)
                return false;
            entrada = vivos.insert(*mensaje, Vivo {});
        }
        if (entrada->roto)
            return false;
        // Strictly the next piece; a gap, a repeat or a late one ends the stream of this answer,
        // and so does a piece that would take its text past the cap.
        const QString agregado = texto.isString() ? texto.toString() : QString();
        if (pieza < 1 || pieza - 1 != entrada->seq
            || agregado.size() > textoEnVivoMaximo - entrada->texto.size()) {
            entrada->roto = true;
            return true;
        }
        entrada->texto += agregado;
        entrada->seq = pieza;
        return true;
    });
}
