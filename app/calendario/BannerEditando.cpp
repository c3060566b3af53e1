#include "BannerEditando.h"

#include "modelo/Renglon.h"

BannerEditando BannerEditando::existente(const QString &id, const CalendarioRodaje &cal)
{
    const QJsonObject registro
        = CalendarioRodaje::registro(cal.banners, id).value_or(QJsonObject());
    BannerEditando banner;
    banner.id = id;
    banner.nuevo = false;
    banner.texto = registro.value(u"texto").toString();
    banner.tiempo = registro.value(u"tiempoEstimado").toString();
    // Only a missing colour falls back; a stored value that is no colour is kept, so saving
    // without touching the picker writes back what was there.
    banner.color
        = registro.contains(u"color") ? registro.value(u"color").toString() : colorPredeterminado();
    if (registro.value(u"colorTexto").isString())
        banner.colorTexto = registro.value(u"colorTexto").toString();
    if (registro.value(u"fecha").isString())
        banner.fecha = registro.value(u"fecha").toString();
    return banner;
}

BannerEditando BannerEditando::nuevoEn(const std::optional<QString> &fecha)
{
    BannerEditando banner;
    banner.id = QStringLiteral("b") + Renglon::nuevoId();
    banner.nuevo = true;
    banner.color = colorPredeterminado();
    banner.fecha = fecha;
    return banner;
}
