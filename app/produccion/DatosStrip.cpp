/*
 * Resolves what one strip shows in a single pass, without keeping state. The banner branch returns
 * early, leaving the number empty; other strips go on to look up their scene's row. In both, the
 * background is settled first because the text colour may be derived from it.
 */
#include "DatosStrip.h"

#include "produccion/ColorGuardado.h"
#include "produccion/ReportesDatos.h"

DatosStrip DatosStrip::de(const CalendarioRodaje::Item &item, const CalendarioRodaje &cal,
                          const QList<FilaEscena> &filas, const QHash<QString, QString> &numeros,
                          const QMap<QString, QString> &coloresTipo)
{
    DatosStrip datos;
    if (item.tipo == CalendarioRodaje::Tipo::banner) {
        const QJsonObject registro
            = CalendarioRodaje::registro(cal.banners, item.id).value_or(QJsonObject());
        datos.texto = registro.value(u"texto").toString();
        datos.fondo = ColorGuardado::leer(registro.value(u"color").toString())
                          .value_or(QColor::fromRgbF(0.54f, 0.368f, 0.235f));
        const QJsonValue colorTexto = registro.value(u"colorTexto");
        // An absent, non-text or unreadable colour leaves this empty, and the contrast with the
        // background is used.
        std::optional<QColor> propio;
        if (colorTexto.isString())
            propio = ColorGuardado::leer(colorTexto.toString());
        datos.colorTexto = propio.value_or(ReportesDatos::contraste(datos.fondo));
        return datos;
    }
    datos.numero = item.numero(numeros);
    // Points into `filas`, so it lasts only as long as that list. Without a matching row the text
    // stays empty and the background grey.
    const FilaEscena *fila = nullptr;
    for (const FilaEscena &candidata : filas) {
        if (item.escenaId && candidata.id == *item.escenaId) {
            fila = &candidata;
            break;
        }
    }
    std::optional<QColor> fondo;
    if (fila) {
        datos.texto = fila->locacion;
        const auto entrada = coloresTipo.constFind(fila->clave);
        if (entrada != coloresTipo.constEnd())
            fondo = ColorGuardado::leer(entrada.value());
    }
    datos.fondo = fondo.value_or(QColor::fromRgbF(0.83f, 0.83f, 0.83f));
    datos.colorTexto = ReportesDatos::contraste(datos.fondo);
    return datos;
}
