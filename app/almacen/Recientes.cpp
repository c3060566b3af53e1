/*
 * Keeps a map from script code to time in QSettings by reading it whole, changing it in memory and
 * writing it whole; nothing is cached, so each call starts from the stored value.
 */
#include "Recientes.h"

#include <QSettings>
#include <QVariantMap>

#include <algorithm>

namespace Recientes {

namespace {

constexpr char clave[] = "recientes";

} // namespace

QMap<QString, QDateTime> leer()
{
    const QVariant guardado = QSettings().value(QLatin1String(clave));
    if (guardado.typeId() != QMetaType::QVariantMap)
        return {};
    QMap<QString, QDateTime> recientes;
    const QVariantMap mapa = guardado.toMap();
    for (auto it = mapa.cbegin(); it != mapa.cend(); ++it) {
        const QDateTime cuando = it.value().toDateTime();
        // The type is checked too because toDateTime also converts strings; one bad entry empties
        // the whole result.
        if (it.value().typeId() != QMetaType::QDateTime || !cuando.isValid())
            return {};
        recientes.insert(it.key(), cuando);
    }
    return recientes;
}

void anotar(const QString &codigo, const QDateTime &cuando)
{
    QMap<QString, QDateTime> recientes = leer();
    recientes.insert(codigo, cuando);
    // A known code only gets a new time; a 41st code evicts the earliest entry, which can be the
    // new one.
    if (recientes.size() > maximo) {
        const auto masViejo = std::min_element(recientes.cbegin(), recientes.cend());
        recientes.erase(masViejo);
    }
    escribir(recientes);
}

void escribir(const QMap<QString, QDateTime> &recientes)
{
    QVariantMap mapa;
    for (auto it = recientes.cbegin(); it != recientes.cend(); ++it)
        mapa.insert(it.key(), it.value());
    QSettings().setValue(QLatin1String(clave), mapa);
}

} // namespace Recientes
