/*
 * Shows the breakdown elements of several scenes merged into one box per category, and applies
 * each addition or removal to the whole group. construir() lays out the boxes once; refrescar()
 * empties and refills their rows whenever the lines, the breakdown, the read-only state or the
 * members change. The merging, removing and adding are done by caja(), quitar() and agregar() on
 * lists passed to them. Edits go through the session's cambiarDesglose(), and the rows follow from
 * its signals rather than being altered by the click.
 */
#include "TodasDelGrupo.h"

#include "CajaCategoria.h"
#include "CampoConSugerencias.h"
#include "SugerenciasFlotantes.h"
#include "plataforma/Iconos.h"
#include "produccion/Desglose.h"
#include "sesion/SesionGuion.h"
#include "texto/EstiloGuion.h"
#include "ventana/MotivosControles.h"
#include "ventana/VentanaEditor.h"

#include <QGridLayout>
#include <QJsonArray>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A heading's element entries; a missing or malformed list reads as empty.
QList<QJsonObject> entradasDe(const Renglon &encabezado)
{
    QList<QJsonObject> lista;
    const QJsonValue valor = encabezado.resto.value(u"elementosDesglose");
    if (!valor.isArray())
        return lista;
    for (const QJsonValue &entrada : valor.toArray()) {
        if (entrada.isObject())
            lista.append(entrada.toObject());
    }
    return lista;
}

} // namespace

TodasDelGrupo::TodasDelGrupo(QStringList miembros, SesionGuion &sesion, VentanaEditor &control,
                             QHash<QString, QString> numeros, QWidget *padre)
    : QWidget(padre)
    , m_miembros(std::move(miembros))
    , m_sesion(&sesion)
    , m_control(&control)
    , m_numeros(std::move(numeros))
{
    setObjectName(QStringLiteral("todasDelGrupo"));
    // Has to come before refrescar(), which works on the scroll area and the boxes created here.
    construir();
    connect(&sesion, &SesionGuion::renglonesCambiados, this, &TodasDelGrupo::refrescar);
    connect(&sesion, &SesionGuion::versionDesgloseCambiada, this, &TodasDelGrupo::refrescar);
    connect(&sesion, &SesionGuion::soloLecturaCambiado, this, &TodasDelGrupo::refrescar);
    refrescar();
}

// Identity under which entries of different scenes merge. An entry with catalogoId "c1" gives "c1"
// whatever its text says; one with just the text "Silla" gives "texto:Silla". The prefix keeps
// free text apart from a catalogue id spelled the same.
QString TodasDelGrupo::clave(const QJsonObject &entrada)
{
    if (const std::optional<QString> id = Desglose::comoTexto(entrada.value(u"catalogoId")))
        return *id;
    return QStringLiteral("texto:")
        + Desglose::comoTexto(entrada.value(u"texto")).value_or(QString());
}

// One row per distinct key, in order of first appearance. If scene A holds "c1" and scene B holds
// "c1" and "texto:Silla", the result is a "c1" row with A and B, then a "texto:Silla" row with B.
QList<TodasDelGrupo::Fila> TodasDelGrupo::caja(const QString &categoria,
                                               const QList<Renglon> &escenas,
                                               const QList<QJsonObject> &catalogo)
{
    QList<Fila> filas;
    for (const Renglon &escena : escenas) {
        for (const QJsonObject &entrada : entradasDe(escena)) {
            // An entry without a category compares unequal to any text and is skipped.
            if (Desglose::comoTexto(entrada.value(u"categoria")) != categoria)
                continue;
            const QString k = clave(entrada);
            auto fila = std::find_if(filas.begin(), filas.end(),
                                     [&k](const Fila &f) { return f.clave == k; });
            if (fila == filas.end()) {
                filas.append(Fila {k, Desglose::nombre(entrada, catalogo), {}});
                // Appending can move the list's storage, so the iterator is taken again.
                fila = std::prev(filas.end());
            }
            // An element entered twice in a scene counts once. refrescar() relies on this when it
            // compares the row's scene count with the group's.
            if (!fila->escenas.contains(escena.id))
                fila->escenas.append(escena.id);
        }
    }
    return filas;
}

// Edits the given lines in place and returns whether any entry was removed, which its caller
// passes on as the result of the edit. The catalogue keeps the element.
bool TodasDelGrupo::quitar(const QString &clave, const QString &categoria,
                           const QStringList &miembros, QList<Renglon> &renglones)
{
    bool quito = false;
    for (Renglon &renglon : renglones) {
        if (!miembros.contains(renglon.id))
            continue;
        const QList<QJsonObject> antes = entradasDe(renglon);
        QJsonArray quedan;
        for (const QJsonObject &entrada : antes) {
            // Only the box's own category: the same free text filed elsewhere stays.
            if (TodasDelGrupo::clave(entrada) == clave
                && Desglose::comoTexto(entrada.value(u"categoria")) == categoria)
                continue;
            quedan.append(entrada);
        }
        // Both counts cover object entries alone, so a line without a match is left exactly as it
        // was.
        if (quedan.size() == antes.size())
            continue;
        quito = true;
        // The key is dropped rather than left with an empty list; entradasDe() reads both as no
        // entries.
        if (quedan.isEmpty())
            renglon.resto.remove(QStringLiteral("elementosDesglose"));
        else
            renglon.resto.insert(QStringLiteral("elementosDesglose"), quedan);
    }
    return quito;
}

bool TodasDelGrupo::agregar(const QString &categoria, const QString &nombre,
                            const QStringList &miembros, QList<Renglon> &renglones,
                            QList<QJsonObject> &catalogo)
{
    bool cambio = false;
    for (const QString &miembro : miembros) {
        // Looked up again for each member, because the call below receives the list for writing
        // and an earlier position might no longer hold. A member with no line is passed over.
        const auto linea = std::find_if(renglones.cbegin(), renglones.cend(),
                                        [&miembro](const Renglon &r) { return r.id == miembro; });
        if (linea == renglones.cend())
            continue;
        // The call stands to the left of || so that it runs for every member; the other way round,
        // the first change would skip the remaining scenes.
        cambio = Desglose::agregarPorNombre(categoria, nombre, linea - renglones.cbegin(),
                                            renglones, catalogo)
            || cambio;
    }
    return cambio;
}

void TodasDelGrupo::ponerMiembros(const QStringList &miembros,
                                  const QHash<QString, QString> &numeros)
{
    // Identical members and numbers leave the rows as they are and avoid a needless refill.
    if (miembros == m_miembros && numeros == m_numeros)
        return;
    m_miembros = miembros;
    m_numeros = numeros;
    refrescar();
}

// Grey stands in when the session is gone or the category has no usable colour in the
// configuration.
QColor TodasDelGrupo::color(const QString &categoria) const
{
    const QColor gris(142, 142, 147);
    if (!m_sesion)
        return gris;
    return EstiloGuion::color(m_sesion->configuracion().coloresDesglose.value(categoria))
        .value_or(gris);
}

void TodasDelGrupo::construir()
{
    auto *exterior = new QVBoxLayout(this);
    exterior->setContentsMargins(0, 0, 0, 0);
    m_desplazable = new QScrollArea;
    m_desplazable->setWidgetResizable(true);
    m_desplazable->setFrameShape(QFrame::NoFrame);
    // With a resizable content widget and no horizontal bar, the boxes are fitted to the width of
    // the view.
    m_desplazable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *contenido = new QWidget;
    auto *pila = new QVBoxLayout(contenido);
    pila->setContentsMargins(20, 20, 20, 20);
    pila->setSpacing(12);
    auto *aviso = new QLabel(
        tr("Aquí están los elementos de todas las escenas del grupo: lo que agregues o quites se "
           "aplica a todas. Los datos de cada escena se editan en su pestaña."));
    aviso->setObjectName(QStringLiteral("aviso"));
    aviso->setWordWrap(true);
    aviso->setForegroundRole(QPalette::PlaceholderText);
    QFont letra = font();
    letra.setPointSizeF(letra.pointSizeF() * 0.85);
    aviso->setFont(letra);
    pila->addWidget(aviso);
    auto *rejilla = new QGridLayout;
    rejilla->setHorizontalSpacing(10);
    rejilla->setVerticalSpacing(10);
    int indice = 0;
    for (const Desglose::Grupo &grupo : Desglose::grupos()) {
        for (const QString &categoria : grupo.categorias) {
            // The category is copied into the callback, since the loop variable is gone by the
            // time a name is entered. The members are read from m_miembros at that moment, so the
            // same field serves a group changed later by ponerMiembros().
            auto *campo = new CampoConSugerencias(
                tr("+ añadir…"), QString(), {}, true, [this, categoria](const QString &nombre) {
                    if (!m_sesion)
                        return;
                    const QStringList miembros = m_miembros;
                    // One edit for the whole group, so one undo takes it from every scene.
                    m_sesion->cambiarDesglose(
                        [=](QList<Renglon> &renglones, QList<QJsonObject> &catalogo) {
                            return agregar(categoria, nombre, miembros, renglones, catalogo);
                        });
                });
            auto *caja = new CajaCategoria(categoria, color(categoria), 70, campo);
            // Fills three columns row by row: index 4 lands in row 4 / 3 = 1, column 4 % 3 = 1.
            rejilla->addWidget(caja, indice / 3, indice % 3, Qt::AlignTop);
            m_cajas.insert(categoria, caja);
            ++indice;
        }
    }
    for (int c = 0; c < 3; ++c)
        rejilla->setColumnStretch(c, 1);
    pila->addLayout(rejilla);
    pila->addStretch();
    m_desplazable->setWidget(contenido);
    // Hosting the list on the scroll area itself, not on its content, lets it extend over the
    // boxes below without being clipped by the viewport.
    sugerenciasFlotantes(m_desplazable);
    exterior->addWidget(m_desplazable);
}

void TodasDelGrupo::refrescar()
{
    if (!m_sesion)
        return;
    const bool soloLectura = m_sesion->soloLectura();
    MotivosControles::habilitar(*m_desplazable,
                                soloLectura ? MotivosControles::soloLectura() : QString());
    const QList<QJsonObject> catalogo = m_sesion->catalogoDesglose();
    QList<Renglon> escenas;
    // Going through the members first puts the scenes in the group's order rather than the
    // script's. Members with no line are left out, so escenas.size() counts the scenes actually
    // found.
    for (const QString &miembro : std::as_const(m_miembros)) {
        for (const Renglon &renglon : m_sesion->renglones()) {
            if (renglon.id == miembro) {
                escenas.append(renglon);
                break;
            }
        }
    }
    for (CajaCategoria *caja : std::as_const(m_cajas)) {
        caja->vaciar();
        const QString categoria = caja->categoria();
        const QList<Fila> filas = TodasDelGrupo::caja(categoria, escenas, catalogo);
        // A read-only box with no rows has nothing to offer and hides its content; a writable one
        // stays open for its add field.
        caja->ponerContenidoVisible(!(filas.isEmpty() && soloLectura));
        for (const Fila &fila : filas) {
            auto *linea = new QHBoxLayout;
            linea->setSpacing(4);
            auto *nombre = new QLabel(fila.nombre);
            nombre->setObjectName(QStringLiteral("nombreElemento"));
            linea->addWidget(nombre);
            // Scene numbers appear only on elements that some scene lacks. In a group of three, an
            // element in the scenes numbered 4 and 7 reads "(4, 7)", while one in all three shows
            // no numbers.
            if (fila.escenas.size() < escenas.size()) {
                QStringList numeros;
                for (const QString &escena : fila.escenas) {
                    const QString numero = m_numeros.value(escena);
                    // A scene without a known number is omitted, which avoids stray commas.
                    if (!numero.isEmpty())
                        numeros.append(numero);
                }
                auto *cuales = new QLabel(u'(' + numeros.join(QStringLiteral(", ")) + u')');
                cuales->setObjectName(QStringLiteral("escenas"));
                cuales->setForegroundRole(QPalette::PlaceholderText);
                QFont letra = cuales->font();
                letra.setPointSizeF(letra.pointSizeF() * 0.8);
                cuales->setFont(letra);
                linea->addWidget(cuales);
            }
            linea->addStretch();
            if (!soloLectura) {
                auto *quitar = new QToolButton;
                quitar->setObjectName(QStringLiteral("quitar"));
                quitar->setAutoRaise(true);
                quitar->setIcon(Iconos::icono(QStringLiteral("xmark"), quitar));
                quitar->setIconSize(QSize(10, 10));
                quitar->setToolTip(tr("Quitar de todas las escenas del grupo"));
                // Copied for the click handler, because filas ends with this pass of the loop.
                const QString clave = fila.clave;
                connect(quitar, &QToolButton::clicked, this, [this, clave, categoria] {
                    if (!m_sesion)
                        return;
                    // Read at the click, so the removal covers the members the group has then. The
                    // edit spans all of them at once, in the same way as an addition.
                    const QStringList miembros = m_miembros;
                    m_sesion->cambiarDesglose([=](QList<Renglon> &renglones, QList<QJsonObject> &) {
                        return TodasDelGrupo::quitar(clave, categoria, miembros, renglones);
                    });
                });
                linea->addWidget(quitar);
            }
            caja->agregarFila(linea);
        }
        caja->agregar()->setVisible(!soloLectura);
        // Renewed on each refresh, so names added to the catalogue since the last one are offered
        // too.
        caja->agregar()->ponerSugerencias(Desglose::nombres(categoria, catalogo));
    }
}
