/*
 * Converts the home's small values to stored text, translated labels and hash keys, and reads
 * stored text back. Sections and orders each rest on a constant table indexed by the enum value,
 * so rows and enum cases must stay in the same order. Stored text that matches no row gives an
 * empty optional, which leaves the fallback to the caller.
 */
#include "TiposInicio.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHashFunctions>

namespace {

struct DatosSeccion
{
    SeccionInicio::Caso caso;
    const char *crudo;
    const char *titulo;
};

// The titles are translation keys; the raw values never are.
constexpr DatosSeccion secciones[] = {
    {SeccionInicio::todos, "todos", QT_TRANSLATE_NOOP("SeccionInicio", "Todos")},
    {SeccionInicio::recientes, "recientes", QT_TRANSLATE_NOOP("SeccionInicio", "Recientes")},
    {SeccionInicio::fijados, "fijados", QT_TRANSLATE_NOOP("SeccionInicio", "Fijados")},
    {SeccionInicio::webMios, "webMios", QT_TRANSLATE_NOOP("SeccionInicio", "Mis guiones")},
    {SeccionInicio::webCompartidos, "webCompartidos",
     QT_TRANSLATE_NOOP("SeccionInicio", "Compartidos conmigo")},
    {SeccionInicio::webPapelera, "webPapelera", QT_TRANSLATE_NOOP("SeccionInicio", "Papelera")},
    {SeccionInicio::macGuiones, "macGuiones", QT_TRANSLATE_NOOP("SeccionInicio", "Guiones")},
    {SeccionInicio::macPapelera, "macPapelera", QT_TRANSLATE_NOOP("SeccionInicio", "Papelera")},
};

const DatosSeccion &datos(SeccionInicio seccion)
{
    // The enum value is the row number: `webMios` is 3 and must be the fourth row. A case added in
    // the middle needs its row at the same place.
    return secciones[seccion.caso()];
}

// The stored labels, which are also the translation keys of the sort menu.
constexpr const char *etiquetasOrden[] = {
    QT_TRANSLATE_NOOP("Orden", "Último editado"),
    QT_TRANSLATE_NOOP("Orden", "Título"),
};

} // namespace

const QList<SeccionInicio> &SeccionInicio::todas()
{
    // Built on the first call and shared afterwards, so the returned reference stays valid.
    static const QList<SeccionInicio> lista = [] {
        QList<SeccionInicio> todas;
        for (const DatosSeccion &seccion : secciones)
            todas.append(seccion.caso);
        return todas;
    }();
    return lista;
}

std::optional<SeccionInicio> SeccionInicio::desdeCrudo(const QString &crudo)
{
    for (const DatosSeccion &seccion : secciones) {
        if (crudo == QLatin1String(seccion.crudo))
            return SeccionInicio(seccion.caso);
    }
    return std::nullopt;
}

QString SeccionInicio::crudo() const
{
    return QString::fromLatin1(datos(*this).crudo);
}

QString SeccionInicio::titulo() const
{
    return QCoreApplication::translate("SeccionInicio", datos(*this).titulo);
}

size_t qHash(SeccionInicio seccion, size_t semilla)
{
    // Equal sections have equal raw values, so the hash agrees with `operator==`.
    return qHash(seccion.crudo(), semilla);
}

const QList<Orden> &Orden::todos()
{
    static const QList<Orden> lista {Orden::editado, Orden::titulo};
    return lista;
}

std::optional<Orden> Orden::desdeCrudo(const QString &crudo)
{
    for (const Orden orden : todos()) {
        // Compared with the untranslated label, so a stored order is still recognised after the
        // interface language changes.
        if (crudo == orden.crudo())
            return orden;
    }
    return std::nullopt;
}

QString Orden::crudo() const
{
    // UTF-8 here, unlike the sections' raw values, because these labels have accented letters.
    return QString::fromUtf8(etiquetasOrden[m_caso]);
}

QString Orden::etiqueta() const
{
    return QCoreApplication::translate("Orden", etiquetasOrden[m_caso]);
}

bool DestinoBarra::operator==(const DestinoBarra &otro) const
{
    if (tipo != otro.tipo)
        return false;
    // Just the member that `tipo` makes meaningful counts; the other one is ignored.
    return tipo == Tipo::seccion ? seccion == otro.seccion : carpeta == otro.carpeta;
}

size_t qHash(const DestinoBarra &destino, size_t semilla)
{
    if (destino.tipo == DestinoBarra::Tipo::seccion)
        return qHashMulti(semilla, 0, destino.seccion.crudo());
    return qHashMulti(semilla, 1, destino.carpeta);
}
