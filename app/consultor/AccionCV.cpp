/*
 * Presents one proposed action as a card, with a title, a preview and buttons to apply or discard
 * it. The `tipo` text of the action's record decides everything: the title, which preview
 * `construirDetalle` builds, whether the undo hint appears and which call `alAplicar` makes. The
 * record is read leniently, so a missing or mistyped field becomes an empty text or list instead
 * of an error. The contents are built once in the constructor, and `actualizar` then keeps the
 * apply button and the rename count in step with the session. A new kind needs a branch in the
 * title and in the preview.
 */
#include "AccionCV.h"

#include "EstiloCV.h"
#include "MomentosCV.h"
#include "colaboracion/NucleoColaboracion.h"
#include "comun/Error.h"
#include "sesion/Corvalis.h"
#include "sesion/PuntoEstructura.h"
#include "sesion/SesionGuion.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonValue>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Beyond 2^53 a double no longer holds every whole number.
constexpr double mayorEntero = 9007199254740992.0;

// A missing key and a value of another type both give an empty text, so callers need only one
// check. Numbers are not converted.
QString textoEn(const QJsonObject &registro, QStringView clave)
{
    const QJsonValue valor = registro.value(clave);
    return valor.isString() ? valor.toString() : QString();
}

// A list of records; its other entries are left out, and anything but a list is empty.
QList<QJsonObject> registrosEn(const QJsonObject &registro, QStringView clave)
{
    QList<QJsonObject> lista;
    for (const QJsonValue &uno : registro.value(clave).toArray()) {
        if (uno.isObject())
            lista.append(uno.toObject());
    }
    return lista;
}

// Needed for every text from a record that goes into a rich text label; a name such as "A<B" would
// otherwise be read as markup and partly vanish.
QString html(const QString &texto)
{
    return texto.toHtmlEscaped();
}

// The second argument is inserted as markup, so the caller escapes it first. This allows a
// coloured piece to be placed inside a larger one.
QString color(const QColor &de, const QString &html)
{
    return u"<span style=\"color:%1\">%2</span>"_s.arg(de.name(), html);
}

// Plain text is the default, so most callers can pass record texts as they come. With
// `Qt::RichText` the text must already be escaped with `html`.
QLabel *etiqueta(const QString &texto, const QFont &letra, const QColor &color,
                 Qt::TextFormat formato = Qt::PlainText)
{
    auto *rotulo = new QLabel(texto);
    rotulo->setTextFormat(formato);
    rotulo->setFont(letra);
    rotulo->setWordWrap(true);
    rotulo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPalette colores = rotulo->palette();
    colores.setColor(QPalette::WindowText, color);
    rotulo->setPalette(colores);
    return rotulo;
}

// Has no margins of its own, so nested columns are set apart only by `espacio`.
QWidget *columna(int espacio)
{
    auto *vista = new QWidget;
    auto *pila = new QVBoxLayout(vista);
    pila->setContentsMargins(0, 0, 0, 0);
    pila->setSpacing(espacio);
    return vista;
}

// Needs a widget that already has a layout, as those from `columna` do. Adding the view also
// passes its ownership to that widget.
void meter(QWidget *columna, QWidget *vista)
{
    columna->layout()->addWidget(vista);
}

// The preview of a new or rewritten scene: its heading, then its lines.
QWidget *escenaPropuesta(const QString &encabezado, const QList<QJsonObject> &elementos)
{
    // The heading is wrapped in a record of the same shape as the other lines, so one widget can
    // draw them all.
    QList<QJsonObject> lineas {
        QJsonObject {{u"tipo"_s, u"scene_heading"_s}, {u"texto"_s, encabezado}}};
    lineas += elementos;
    return new RenglonesGuionCV(lineas);
}

// The heading of "escena_nueva" and "reescribir": the action's own, else its scene's.
QString encabezadoDe(const QJsonObject &a)
{
    // The presence of the key decides, not its content: an "encabezado" that is empty or no string
    // gives an empty heading and does not fall back to the scene's.
    if (a.contains(u"encabezado"))
        return textoEn(a, u"encabezado");
    return textoEn(a.value(u"escena").toObject(), u"encabezado");
}

// False also while no record has been received, so the card then speaks of creating a project
// rather than updating one.
bool conProyecto(const Corvalis &cv)
{
    const std::optional<QJsonObject> registro = cv.cv.value();
    return registro && registro->value(u"proyectoQuorix").isObject();
}

} // namespace

namespace TextosAccion {

// The scene number as the user reads it. A text such as "12A" is returned as it is, 12.0 gives
// "12", 12.5 gives "12.5", and a reference with no usable number gives an empty text.
QString escena(const QJsonValue &referencia)
{
    const QJsonValue n = referencia.toObject().value(u"n");
    if (n.isString())
        return n.toString();
    if (!n.isDouble())
        return QString();
    const double numero = n.toDouble();
    // The range is checked before the cast, because converting a double that does not fit in a
    // `qint64` is undefined.
    if (std::trunc(numero) == numero && std::abs(numero) < mayorEntero)
        return QString::number(qint64(numero));
    return QString::number(numero, 'g', QLocale::FloatingPointShortest);
}

// Uses the translations of `AccionCV`, as these free functions have no context of their own. A
// kind not listed falls through to the general word at the end, so the card always has a title.
QString titulo(const QJsonObject &a, const Corvalis &cv, const SesionGuion *)
{
    const QString tipo = textoEn(a, u"tipo");
    if (tipo == u"estructura")
        return AccionCV::tr("Cambiar la estructura narrativa");
    if (tipo == u"estructura_nueva")
        return AccionCV::tr("Crear una estructura y activarla");
    if (tipo == u"renombrar")
        return AccionCV::tr("Renombrar un personaje");
    if (tipo == u"escena_nueva") {
        // Only an object in "despues" names a scene to follow; when it is absent or null the new
        // scene goes at the end.
        return a.value(u"despues").isObject()
            ? AccionCV::tr("Escena nueva después de la escena %1").arg(escena(a.value(u"despues")))
            : AccionCV::tr("Escena nueva al final del guion");
    }
    if (tipo == u"reescribir")
        return AccionCV::tr("Reescribir la escena %1").arg(escena(a.value(u"escena")));
    if (tipo == u"titulo")
        return AccionCV::tr("Cambiarle el título al guion");
    if (tipo == u"notas")
        return AccionCV::tr("Dejar notas en escenas");
    if (tipo == u"escenas") {
        return a.value(u"despues").isObject()
            ? AccionCV::tr("Escenas nuevas después de la escena %1")
                  .arg(escena(a.value(u"despues")))
            : AccionCV::tr("Escenas nuevas al final del guion");
    }
    if (tipo == u"reparto")
        return AccionCV::tr("Agregar personajes al Reparto");
    if (tipo == u"dialogos")
        return AccionCV::tr("Ajustar los diálogos de %1").arg(textoEn(a, u"de"));
    if (tipo == u"outline")
        return AccionCV::tr("Crear un Brivane con lo hablado");
    if (tipo == u"proyecto") {
        return conProyecto(cv) ? AccionCV::tr("Actualizar la logline y la sinopsis del proyecto")
                               : AccionCV::tr("Crear el proyecto en Quorix");
    }
    return AccionCV::tr("Acción");
}

// Gives a line only when applying would settle something still open: the action carries a number
// and the script has no duration yet. Without a session there is nothing to compare with, and no
// line.
std::optional<QString> duracion(const QJsonObject &a, const SesionGuion *sesion)
{
    const QJsonValue minutos = a.value(u"duracion");
    if (!minutos.isDouble() || !sesion || sesion->duracionMinutos())
        return std::nullopt;
    // The fraction is cut off, so 90.7 shows as 90. The clamp keeps a huge value within the range
    // that converts exactly to an integer.
    const double entero = std::clamp(std::trunc(minutos.toDouble()), -mayorEntero, mayorEntero);
    return AccionCV::tr("También define la duración del guion: %1 min.").arg(qint64(entero));
}

// The count is only informative, so a missing core, session or document, or an error while
// counting, gives 0 and does not stop the card from being shown.
qint64 apariciones(const QString &de, const SesionGuion *sesion)
{
    NucleoColaboracion *nucleo = SesionGuion::nucleo();
    if (!nucleo || !sesion || !sesion->documento())
        return 0;
    try {
        return nucleo->aparicionesPersonaje(*sesion->documento(), de);
    } catch (const Error &) {
        return 0;
    }
}

} // namespace TextosAccion

// The order of the `agregar` calls is the order on the card from top to bottom. The signals are
// connected and `actualizar` is run at the end, when the button and the rename label it writes to
// exist.
AccionCV::AccionCV(Corvalis &cv, SesionGuion *sesion, const QJsonObject &m, const QJsonObject &a,
                   QWidget *padre)
    : TarjetaCV(EstiloCV::gris200, Qt::white, padre)
    , m_cv(&cv)
    , m_sesion(sesion)
    , m_m(m)
    , m_a(a)
    , m_tipo(textoEn(a, u"tipo"))
{
    // 1. The title.
    m_titulo = etiqueta(TextosAccion::titulo(a, cv, sesion), EstiloCV::sistema(12, QFont::Medium),
                        EstiloCV::gris900);
    m_titulo->setObjectName(u"titulo"_s);
    agregar(m_titulo);
    // 2. The preview.
    construirDetalle();
    // 3.
    if (m_tipo == u"reescribir") {
        auto *nota = etiqueta(tr("Reemplaza el texto de la escena (el encabezado, su desglose y "
                                 "sus notas se quedan)."),
                              EstiloCV::sistema(11), EstiloCV::gris500);
        nota->setObjectName(u"nota"_s);
        agregar(nota);
    }
    // 4. The buttons.
    auto *fila = new QWidget;
    auto *botones = new QHBoxLayout(fila);
    botones->setContentsMargins(0, 0, 0, 0);
    botones->setSpacing(12);
    botones->addStretch(1);
    m_descartar = new BotonTexto(tr("Descartar"), EstiloCV::gris500);
    m_aplicar = new BotonAmbar(tr("Aplicar"));
    botones->addWidget(m_descartar);
    botones->addWidget(m_aplicar);
    agregar(fila);
    // The discard handler holds a guarded pointer and its own copy of the record, so it does not
    // depend on the references given to the constructor.
    QPointer<Corvalis> consultor(&cv);
    connect(m_descartar, &QAbstractButton::clicked, this, [consultor, m] {
        if (consultor)
            consultor->resolver(m, u"accion"_s);
    });
    connect(m_aplicar, &QAbstractButton::clicked, this, &AccionCV::alAplicar);
    // 5. Only the kinds that change the script can be undone there.
    if (m_tipo != u"outline" && m_tipo != u"proyecto") {
        m_pista = etiqueta(tr("Puedes deshacerlo con Ctrl+Z."), EstiloCV::sistema(10),
                           EstiloCV::gris400);
        m_pista->setObjectName(u"pista"_s);
        agregar(m_pista);
    }

    // The button depends on whether a message is being sent, on read-only mode and, for the rename
    // count, on the script's lines; each has its own signal.
    connect(&cv, &Corvalis::enviandoCambiado, this, &AccionCV::actualizar);
    if (sesion) {
        connect(sesion, &SesionGuion::soloLecturaCambiado, this, &AccionCV::actualizar);
        connect(sesion, &SesionGuion::renglonesCambiados, this, &AccionCV::actualizar);
    }
    actualizar();
}

// Fills a loose column with the preview for the kind and adds it to the card only at the end, so
// an unknown kind leaves no empty gap. The two helpers below put their label into that column.
void AccionCV::construirDetalle()
{
    const QJsonObject &a = m_a;
    QWidget *detalle = columna(6);
    // Always rich text, so every caller passes escaped text. It returns the label for the one
    // branch that has to change it later.
    const auto texto
        = [&](const QString &html, qreal puntos = 13, QFont::Weight peso = QFont::Normal,
              const QColor &tinta = EstiloCV::gris800) {
              QLabel *rotulo = etiqueta(html, EstiloCV::sistema(puntos, peso), tinta, Qt::RichText);
              meter(detalle, rotulo);
              return rotulo;
          };
    const auto lineaDeDuracion = [&] {
        if (const std::optional<QString> linea = TextosAccion::duracion(a, m_sesion)) {
            QLabel *rotulo = etiqueta(*linea, EstiloCV::sistema(12), EstiloCV::gris600);
            rotulo->setObjectName(u"duracion"_s);
            meter(detalle, rotulo);
        }
    };

    if (m_tipo == u"estructura") {
        texto(html(tr("Pasar a «%1».").arg(textoEn(a, u"nombre"))));
        lineaDeDuracion();
    } else if (m_tipo == u"estructura_nueva") {
        texto(html(textoEn(a, u"nombre")), 13, QFont::Medium);
        // A structure may have several named lines or just one list of points. In the second case
        // the action's own "puntos" is wrapped in a single line without a name, so the loop below
        // serves both and prints no heading for it.
        QList<QJsonObject> lineas = registrosEn(a, u"lineas");
        if (lineas.isEmpty())
            lineas.append(QJsonObject {{u"puntos"_s, a.value(u"puntos")}});
        for (const QJsonObject &linea : std::as_const(lineas)) {
            const QString nombre = textoEn(linea, u"nombre");
            if (!nombre.isEmpty()) {
                meter(detalle,
                      etiqueta(nombre.toUpper(), EstiloCV::sistema(11, QFont::DemiBold),
                               EstiloCV::gris500));
            }
            for (const QJsonObject &registro : registrosEn(linea, u"puntos")) {
                const PuntoEstructura punto = PuntoEstructura::de(registro);
                texto(html(punto.etiqueta) + u" · "_s
                          + color(EstiloCV::gris600, html(punto.rango())),
                      12);
            }
        }
        lineaDeDuracion();
    } else if (m_tipo == u"renombrar") {
        // Left empty here because the count changes with the script; `actualizar` writes the text.
        m_apariciones = texto(QString());
    } else if (m_tipo == u"escena_nueva" || m_tipo == u"reescribir") {
        meter(detalle,
              new CajaGuion(escenaPropuesta(encabezadoDe(a), registrosEn(a, u"elementos"))));
    } else if (m_tipo == u"titulo") {
        texto(html(u"«%1» → «%2»"_s.arg(m_sesion ? m_sesion->titulo() : QString(),
                                        textoEn(a, u"nombre"))));
    } else if (m_tipo == u"notas") {
        for (const QJsonObject &nota : registrosEn(a, u"notas")) {
            const QString escena = tr("Esc. %1:").arg(TextosAccion::escena(nota.value(u"escena")));
            // Both pieces are filled in by one `arg` call, so a note that contains "%2" is shown
            // as written.
            texto(u"<b>%1</b> %2"_s.arg(color(EstiloCV::gris900, html(escena)),
                                        color(EstiloCV::gris600, html(textoEn(nota, u"texto")))),
                  12);
        }
    } else if (m_tipo == u"escenas") {
        // All the scenes share one script box, with wider spacing to set one apart from the next.
        QWidget *escenas = columna(14);
        for (const QJsonObject &escena : registrosEn(a, u"escenas")) {
            meter(
                escenas,
                escenaPropuesta(textoEn(escena, u"encabezado"), registrosEn(escena, u"elementos")));
        }
        meter(detalle, new CajaGuion(escenas));
    } else if (m_tipo == u"reparto") {
        for (const QJsonObject &personaje : registrosEn(a, u"personajes")) {
            QString linea
                = u"<b>%1</b>"_s.arg(color(EstiloCV::gris900, html(textoEn(personaje, u"nombre"))));
            // The dash belongs to the description, so a character without one shows the name
            // alone.
            if (personaje.value(u"descripcion").isString()) {
                linea += color(EstiloCV::gris600,
                               u" \u2014 "_s + html(textoEn(personaje, u"descripcion")));
            }
            texto(linea, 12);
        }
    } else if (m_tipo == u"dialogos") {
        for (const QJsonObject &cambio : registrosEn(a, u"cambios")) {
            QWidget *grupo = columna(1);
            meter(grupo,
                  etiqueta(tr("Escena %1").arg(TextosAccion::escena(cambio.value(u"escena"))),
                           EstiloCV::sistema(11, QFont::DemiBold), EstiloCV::gris500));
            // The old line is struck through and grey above the new one. Both are plain text
            // labels, which is why they are not escaped.
            QFont tachada = EstiloCV::sistema(12);
            tachada.setStrikeOut(true);
            QLabel *original = etiqueta(textoEn(cambio, u"original"), tachada, EstiloCV::gris400);
            original->setObjectName(u"original"_s);
            meter(grupo, original);
            meter(grupo,
                  etiqueta(textoEn(cambio, u"nuevo"), EstiloCV::sistema(12), EstiloCV::gris900));
            meter(detalle, grupo);
        }
    } else if (m_tipo == u"outline") {
        const QString nombre = textoEn(a, u"nombre");
        if (!nombre.isEmpty())
            texto(html(nombre), 13, QFont::Medium);
        meter(detalle, new MomentosCV(a.value(u"momentos").toArray()));
        meter(detalle,
              etiqueta(tr("Se crea un Brivane nuevo, vinculado a este guion, y se abre "
                          "su Tramavista en el navegador. Tu guion no cambia."),
                       EstiloCV::sistema(11), EstiloCV::gris500));
    } else if (m_tipo == u"proyecto") {
        const bool existe = m_cv && conProyecto(*m_cv);
        if (!existe) {
            // Any string counts as the name, even an empty one; only a missing or mistyped name
            // falls back to the script's title. `alAplicar` follows the same rule, so what is
            // shown is what is sent.
            const QJsonValue nombre = a.value(u"nombre");
            texto(html(nombre.isString() ? nombre.toString()
                                         : (m_sesion ? m_sesion->titulo() : QString())),
                  13, QFont::Medium);
        }
        const QString logline = textoEn(a, u"logline");
        if (!logline.isEmpty())
            texto(u"<b>%1</b> %2"_s.arg(html(tr("Logline:")), html(logline)), 12);
        const QString sinopsis = textoEn(a, u"sinopsis");
        if (!sinopsis.isEmpty())
            texto(u"<b>%1</b> %2"_s.arg(html(tr("Sinopsis:")), html(sinopsis)), 12);
        // Reading through the optional is sound here because `existe` is true only when the record
        // holds a value.
        const QString proyecto = existe
            ? textoEn(m_cv->cv.value()->value(u"proyectoQuorix").toObject(), u"titulo")
            : QString();
        QLabel *nota = etiqueta(
            existe ? tr("Este guion ya está en el proyecto «%1»: se reemplazan su logline y su "
                        "sinopsis, y se abre en el navegador.")
                         .arg(proyecto)
                   : tr("Se crea un proyecto en Quorix con este guion (y lo que tenga ligado, como "
                        "su Brivane), con el formato y el género de la ficha, y se abre en el "
                        "navegador."),
            EstiloCV::sistema(11), EstiloCV::gris500);
        nota->setObjectName(u"nota"_s);
        meter(detalle, nota);
    } else {
        // A kind this card does not know: no preview; "Aplicar" lets the core answer for it.
        detalle->deleteLater();
        return;
    }
    detalle->setObjectName(u"detalle"_s);
    m_detalle = detalle;
    agregar(detalle);
}

void AccionCV::actualizar()
{
    // A card without a session counts as read-only, so nothing can be applied from it.
    const bool soloLectura = !m_sesion || m_sesion->soloLectura();
    m_aplicar->setEnabled(!soloLectura && !(m_cv && m_cv->enviando));
    // Set only for a rename. The occurrences are counted again on each call, so the figure follows
    // edits made while the card is open.
    if (m_apariciones) {
        const QString de = textoEn(m_a, u"de");
        const qint64 veces = TextosAccion::apariciones(de, m_sesion);
        // The names and the count are escaped separately, and only the markup around the count is
        // left as it is.
        m_apariciones->setText(
            html(u"«%1» → «%2» "_s.arg(de, textoEn(m_a, u"a")))
            + u"<span style=\"font-size:12pt; color:%1\">%2</span>"_s.arg(
                EstiloCV::gris500.name(),
                html(tr("(%1 apariciones en el guion, y su entrada del desglose)").arg(veces))));
    }
}

// The two kinds that work outside the script have calls of their own and are given the fields
// taken from the record. Every other kind, known or not, goes to `aplicar`, so a new script action
// needs no branch here.
void AccionCV::alAplicar()
{
    if (!m_cv)
        return;
    if (m_tipo == u"outline") {
        m_cv->crearBrivane(m_m, registrosEn(m_a, u"momentos"), textoEn(m_a, u"nombre"), u"accion"_s,
                           false);
    } else if (m_tipo == u"proyecto") {
        const QJsonValue nombre = m_a.value(u"nombre");
        m_cv->proyecto(m_m,
                       nombre.isString() ? nombre.toString()
                                         : (m_sesion ? m_sesion->titulo() : QString()),
                       textoEn(m_a, u"logline"), textoEn(m_a, u"sinopsis"));
    } else {
        m_cv->aplicar(m_m);
    }
}
