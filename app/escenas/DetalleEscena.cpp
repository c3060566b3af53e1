/*
 * Shows one scene in a scrolling panel and writes its edits back to the script. construir() builds
 * the fields once; afterwards seguirLinea() answers the session's signals by showing or hiding
 * sections and refreshing the unit and the elements. The day and the summary are written late,
 * through the m_guardado timer and guardar(), while the location and the other catalogue
 * references go at once through cambiarReferencia(). The heading is looked up again by the id in
 * m_fila each time it is needed, since it can be deleted while the panel shows.
 */
#include "DetalleEscena.h"

#include "desglose/CampoConSugerencias.h"
#include "desglose/ElementosDeEscena.h"
#include "desglose/NotasDeEscena.h"
#include "desglose/SelectorUnidad.h"
#include "plataforma/Iconos.h"
#include "produccion/Desglose.h"
#include "sesion/SesionGuion.h"
#include "ventana/MotivosControles.h"
#include "ventana/VentanaEditor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSet>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Scales from the widget's own point size: 0.85 of a 20-point font gives 17.
QFont fuente(const QWidget &w, qreal escala, QFont::Weight peso = QFont::Normal)
{
    QFont letra = w.font();
    letra.setPointSizeF(letra.pointSizeF() * escala);
    letra.setWeight(peso);
    return letra;
}

// The widget only lends its font; the label has no parent until a layout takes it.
QLabel *etiqueta(const QString &texto, const QWidget &w)
{
    auto *titulo = new QLabel(texto);
    titulo->setFont(fuente(w, 0.85, QFont::Medium));
    titulo->setForegroundRole(QPalette::PlaceholderText);
    return titulo;
}

QLabel *pequena(const QString &texto, const QWidget &w)
{
    auto *titulo = new QLabel(texto);
    titulo->setFont(fuente(w, 0.75));
    titulo->setEnabled(false); // the tertiary colour
    return titulo;
}

// The new column belongs to the parent layout, so callers fill it and never delete it.
QVBoxLayout *seccion(QVBoxLayout *padre, int espacio = 4)
{
    auto *columna = new QVBoxLayout;
    columna->setSpacing(espacio);
    padre->addLayout(columna);
    return columna;
}

// The scene's colour as a 12-point dot with a faint outline.
class PuntoColor : public QWidget
{
public:
    explicit PuntoColor(QColor color)
        : m_color(std::move(color))
    {
        setObjectName(QStringLiteral("puntoColor"));
        setFixedSize(12, 12);
    }
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter pintor(this);
        pintor.setRenderHint(QPainter::Antialiasing);
        pintor.setBrush(m_color);
        // The alpha is 0.1 of 255, cut from 25.5 to 25.
        pintor.setPen(QPen(QColor(0, 0, 0, int(0.1 * 255)), 1));
        pintor.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }

private:
    QColor m_color;
};

// A missing line, a missing key and a value that is not text all read as empty. guardar() relies
// on this to find an untouched attribute equal to an empty field.
QString atributoTexto(const std::optional<Renglon> &linea, const char16_t *clave)
{
    const QJsonValue valor = linea ? linea->resto.value(clave) : QJsonValue();
    return valor.isString() ? valor.toString() : QString();
}

} // namespace

DetalleEscena::DetalleEscena(VentanaEditor &control, const FilaEscena &fila, const QColor &color,
                             QWidget *padre)
    : QScrollArea(padre)
    , m_control(&control)
    , m_fila(fila)
    , m_color(color)
{
    setObjectName(QStringLiteral("detalleEscena"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // One shot for each pause in typing: programar() starts the wait over, and guardar() runs when
    // it ends.
    m_guardado.setSingleShot(true);
    m_guardado.setTimerType(Qt::PreciseTimer);
    m_guardado.setInterval(esperaGuardado);
    connect(&m_guardado, &QTimer::timeout, this, &DetalleEscena::guardar);
    // The widgets must exist before seguirSoloLectura() runs, because it looks up the breakdown
    // button by its object name.
    construir();
    if (control.sesion)
        connect(control.sesion, &SesionGuion::soloLecturaCambiado, this,
                &DetalleEscena::seguirSoloLectura);
    // The signal reports only later changes, so the state at opening is applied by hand.
    seguirSoloLectura();
}

DetalleEscena::~DetalleEscena()
{
    // Leaving the scene (another row, the panel closed, the window gone) saves at once.
    guardarAhora();
}

void DetalleEscena::guardarAhora()
{
    // Stopping the timer first keeps a pending wait from saving a second time.
    m_guardado.stop();
    guardar();
}

void DetalleEscena::construir()
{
    auto *contenido = new QWidget;
    auto *pila = new QVBoxLayout(contenido);
    pila->setContentsMargins(12, 12, 12, 12);
    pila->setSpacing(12);
    pila->setAlignment(Qt::AlignTop);

    // Empty when the heading no longer exists. The panel is still built, with empty day and
    // summary fields and without the sections that need a line.
    const std::optional<Renglon> linea = m_control ? m_control->renglon(m_fila.id) : std::nullopt;
    const QPointer<SesionGuion> sesion = m_control ? m_control->sesion : nullptr;
    const QList<QJsonObject> catalogo = sesion ? sesion->catalogoDesglose() : QList<QJsonObject>();

    // Heading and the breakdown sheet button.
    auto *filaEncabezado = new QHBoxLayout;
    filaEncabezado->setSpacing(4);
    // The label holds rich text, so both parts are escaped; otherwise an ampersand or angle
    // bracket in a heading would be read as markup. Giving arg() both texts in one call also keeps
    // a "%1" inside the heading from being replaced.
    auto *encabezado
        = new QLabel(QStringLiteral("<span style='font-weight:500'>%1</span> %2")
                         .arg(tr("Encabezado:").toHtmlEscaped(),
                              linea ? linea->texto().toUpper().toHtmlEscaped() : QString()));
    encabezado->setObjectName(QStringLiteral("encabezado"));
    encabezado->setFont(fuente(*this, 0.85));
    encabezado->setWordWrap(true);
    encabezado->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *hoja = new QToolButton;
    hoja->setObjectName(QStringLiteral("abrirBreakdown"));
    hoja->setAutoRaise(true);
    hoja->setIcon(Iconos::icono(QStringLiteral("list.bullet.clipboard"),
                                palette().color(QPalette::WindowText)));
    hoja->setToolTip(tr("Abrir hoja de desglose"));
    connect(hoja, &QToolButton::clicked, this, [this] {
        // The new id makes each click a distinct request, even when the same scene is asked for
        // twice.
        if (m_control)
            m_control->hojaBreakdown = HojaPedida {QUuid::createUuid(), m_fila.id};
    });
    filaEncabezado->addWidget(encabezado, 1, Qt::AlignTop);
    filaEncabezado->addWidget(hoja, 0, Qt::AlignTop);
    pila->addLayout(filaEncabezado);

    auto *filaColor = new QHBoxLayout;
    filaColor->setSpacing(6);
    filaColor->addWidget(etiqueta(tr("Color:"), *this));
    filaColor->addWidget(new PuntoColor(m_color));
    filaColor->addStretch();
    pila->addLayout(filaColor);

    // Made even without a line, because seguirLinea() sets its visibility without testing the
    // pointer.
    m_conLinea = new QWidget;
    m_conLinea->setObjectName(QStringLiteral("seccionesConLinea"));
    auto *conLinea = new QVBoxLayout(m_conLinea);
    conLinea->setContentsMargins(0, 0, 0, 0);
    conLinea->setSpacing(12);

    if (linea) {
        QVBoxLayout *locacion = seccion(conLinea);
        locacion->addWidget(etiqueta(tr("Locación"), *this));
        // The field shows the name behind the stored catalogue id; the callback turns the chosen
        // name back into a reference.
        auto *campo = new CampoConSugerencias(
            tr("Locación de la escena"),
            Desglose::nombreReferencia(*linea, QStringLiteral("locacionCatalogoId"), catalogo),
            Desglose::nombres(QStringLiteral("Locaciones"), catalogo), false,
            [this](const QString &nombre) {
                cambiarReferencia(QStringLiteral("locacionCatalogoId"),
                                  QStringLiteral("Locaciones"), nombre);
            });
        campo->setObjectName(QStringLiteral("locacion"));
        campo->setFont(fuente(*this, 0.85));
        locacion->addWidget(campo);
    }
    pila->addWidget(m_conLinea);

    QVBoxLayout *dia = seccion(pila);
    dia->addWidget(etiqueta(tr("Día del guion"), *this));
    m_scriptDay = new QLineEdit(atributoTexto(linea, u"scriptDay"));
    m_scriptDay->setObjectName(QStringLiteral("scriptDay"));
    m_scriptDay->setPlaceholderText(tr("p. ej. 5 o FB1"));
    m_scriptDay->setFont(fuente(*this, 0.85));
    // textEdited fires for typing and not for setText(), so the cleaned text that
    // alCambiarScriptDay() puts back does not call it again.
    connect(m_scriptDay, &QLineEdit::textEdited, this, &DetalleEscena::alCambiarScriptDay);
    dia->addWidget(m_scriptDay);

    QVBoxLayout *resumen = seccion(pila);
    resumen->addWidget(etiqueta(tr("Resumen de escena"), *this));
    m_resumen = new QPlainTextEdit(atributoTexto(linea, u"resumen"));
    m_resumen->setObjectName(QStringLiteral("resumen"));
    m_resumen->setFont(fuente(*this, 0.85));
    m_resumen->setFixedHeight(60);
    // Connected after the constructor has put in the stored text, so filling the field does not
    // count as an edit.
    connect(m_resumen, &QPlainTextEdit::textChanged, this, [this] {
        m_editadoResumen = true;
        programar();
    });
    resumen->addWidget(m_resumen);

    QVBoxLayout *reparto = seccion(pila);
    reparto->addWidget(etiqueta(tr("Personajes en escena"), *this));
    const QStringList nombres = personajes();
    if (nombres.isEmpty()) {
        auto *ninguno = new QLabel(tr("Sin diálogo en esta escena."));
        ninguno->setObjectName(QStringLiteral("sinPersonajes"));
        ninguno->setFont(fuente(*this, 0.85));
        ninguno->setForegroundRole(QPalette::PlaceholderText);
        reparto->addWidget(ninguno);
    }
    for (const QString &nombre : nombres) {
        auto *personaje = new QLabel(nombre);
        personaje->setObjectName(QStringLiteral("personaje"));
        personaje->setFont(fuente(*this, 0.85));
        reparto->addWidget(personaje);
    }

    // These widgets are built from the line itself. Without one they are not made, which is why
    // seguirLinea() tests m_restantes, m_unidad and m_elementos before using them.
    if (linea && m_control) {
        auto *restantes = new QWidget;
        auto *columna = new QVBoxLayout(restantes);
        columna->setContentsMargins(0, 0, 0, 0);
        columna->setSpacing(12);

        QVBoxLayout *elementos = seccion(columna);
        elementos->addWidget(etiqueta(tr("Elementos de la escena"), *this));
        m_elementos = new ElementosDeEscena(*linea, *m_control, catalogo);
        elementos->addWidget(m_elementos);

        QVBoxLayout *otros = seccion(columna, 6);
        otros->addWidget(etiqueta(tr("Otros"), *this));
        otros->addWidget(pequena(tr("Unidad"), *this));
        m_unidad = new SelectorUnidad(*linea, *m_control);
        otros->addWidget(m_unidad, 0, Qt::AlignLeft);
        // Each key serves three times: to read the current name, to write the new one and as the
        // field's object name.
        const QList<std::pair<QString, QString>> referencias {
            {QStringLiteral("personalAdicionalCatalogoId"), tr("Personal adicional")},
            {QStringLiteral("seguridadCatalogoId"), tr("Seguridad")},
        };
        for (const auto &[clave, titulo] : referencias) {
            otros->addWidget(pequena(titulo, *this));
            // The key is copied into the callback because this list of pairs ends with the
            // function, while the field lives on.
            auto *campo = new CampoConSugerencias(
                titulo, Desglose::nombreReferencia(*linea, clave, catalogo),
                Desglose::nombres(QStringLiteral("Varios"), catalogo), false,
                [this, clave](const QString &nombre) {
                    cambiarReferencia(clave, QStringLiteral("Varios"), nombre);
                });
            campo->setObjectName(clave);
            campo->setFont(fuente(*this, 0.85));
            otros->addWidget(campo);
        }

        QVBoxLayout *notas = seccion(columna);
        notas->addWidget(etiqueta(tr("Notas de la escena"), *this));
        notas->addWidget(new NotasDeEscena(m_fila.id, *m_control));
        // Below the characters, as the order of the sections asks.
        pila->addWidget(restantes);
        m_restantes = restantes;
    }
    // From here the scroll area owns the contents and everything laid out in them.
    setWidget(contenido);
    if (sesion) {
        // Connected once the sections exist, since seguirLinea() uses m_conLinea at once.
        connect(sesion, &SesionGuion::renglonesCambiados, this, &DetalleEscena::seguirLinea);
        // Adding an element to the catalogue changes no line.
        connect(sesion, &SesionGuion::versionDesgloseCambiada, this, &DetalleEscena::seguirLinea);
    }
    // Sets the first visibility, which hides the line's sections when the heading is already
    // missing.
    seguirLinea();
}

void DetalleEscena::seguirLinea()
{
    // A heading deleted while its detail shows leaves nothing to edit there.
    const std::optional<Renglon> linea = m_control ? m_control->renglon(m_fila.id) : std::nullopt;
    // The sections are hidden and not deleted, so a heading that returns under the same id shows
    // them again.
    m_conLinea->setVisible(linea.has_value());
    if (m_restantes)
        m_restantes->setVisible(linea.has_value());
    if (!linea)
        return;
    // The unit picker and the chips show the heading they are given: hand them the current one.
    if (m_unidad)
        m_unidad->ponerEscena(*linea);
    // A line was found, so m_control is alive here and only its session needs a test.
    if (m_elementos && m_control->sesion)
        m_elementos->ponerEscena(*linea, m_control->sesion->catalogoDesglose());
}

void DetalleEscena::alCambiarScriptDay(const QString &texto)
{
    const QString limpio = limpiarScriptDay(texto);
    if (limpio != texto) {
        // setText() would leave the cursor at the end, so its place is worked out first and moved
        // back by the number of characters removed: with the cursor at 3 and a text cut from 5 to
        // 4 characters, it goes to 2. The clamp keeps it inside the new text.
        const int posicion = m_scriptDay->cursorPosition() - int(texto.size() - limpio.size());
        m_scriptDay->setText(limpio);
        m_scriptDay->setCursorPosition(std::clamp(posicion, 0, int(limpio.size())));
    }
    // Set even when the cleaning leaves the stored value as it was; guardar() compares before it
    // writes.
    m_editadoDia = true;
    programar();
}

void DetalleEscena::programar()
{
    // Each keystroke restarts the wait; a stopped timer never saves.
    m_guardado.start();
}

void DetalleEscena::guardar()
{
    // A panel in which nothing was typed writes nothing, even when the destructor calls this.
    if (!m_control || !m_control->leeRenglones() || (!m_editadoDia && !m_editadoResumen))
        return;
    const std::optional<Renglon> linea = m_control->renglon(m_fila.id);
    // The heading may have been deleted during the wait; then there is no line to write to.
    if (!linea)
        return;
    const QString dia = m_scriptDay->text();
    const QString resumen = m_resumen->toPlainText();
    // Both tests are needed. The flag keeps an untouched field from overwriting a value changed
    // elsewhere, and the comparison skips edits that end where they began, such as a day typed and
    // erased on a scene that had none.
    const bool cambiaDia = m_editadoDia && atributoTexto(linea, u"scriptDay") != dia;
    const bool cambiaResumen = m_editadoResumen && atributoTexto(linea, u"resumen") != resumen;
    if (!cambiaDia && !cambiaResumen)
        return;
    // The texts and flags are captured by copy, so the change does not read the widgets.
    m_control->cambiarRenglon(m_fila.id, [=](Renglon &renglon) {
        if (cambiaDia) {
            // An emptied day removes its key, whereas an emptied summary is stored below as an
            // empty text.
            if (dia.isEmpty())
                renglon.resto.remove(u"scriptDay");
            else
                renglon.resto.insert(QStringLiteral("scriptDay"), dia);
        }
        if (cambiaResumen)
            renglon.resto.insert(QStringLiteral("resumen"), resumen);
    });
}

QStringList DetalleEscena::personajes() const
{
    if (!m_control || !m_control->sesion)
        return {};
    const QList<Renglon> &renglones = m_control->sesion->renglones();
    // The scene is found by id and not by position, since lines may have been added or removed
    // above it.
    const auto inicio = std::find_if(renglones.cbegin(), renglones.cend(),
                                     [this](const Renglon &r) { return r.id == m_fila.id; });
    if (inicio == renglones.cend())
        return {};
    // Takes out each closed parenthesis with the spaces after it: "Ana (V.O.) (CONT'D)" leaves
    // "Ana ", which is then trimmed. An unclosed parenthesis stays in the name.
    static const QRegularExpression parentesis(QStringLiteral("\\([^)]*\\)\\s*"));
    QSet<QString> nombres;
    // Starts after the heading, which would itself end the loop, and stops at the next heading or
    // the end of the script.
    for (auto it = std::next(inicio); it != renglones.cend() && it->tipo != u"scene_heading";
         ++it) {
        if (it->tipo != u"character")
            continue;
        QString nombre = it->texto();
        nombre.remove(parentesis);
        nombre = nombre.trimmed();
        // A cue made only of parentheses leaves nothing and is skipped. Capitals join "Ana" and
        // "ANA" into one entry.
        if (!nombre.isEmpty())
            nombres.insert(nombre.toUpper());
    }
    // The set drops repeats but has no fixed order, hence the sort.
    QStringList lista(nombres.cbegin(), nombres.cend());
    std::sort(lista.begin(), lista.end()); // by character code: accented capitals go last
    return lista;
}

void DetalleEscena::cambiarReferencia(const QString &clave, const QString &categoria,
                                      const QString &nombre)
{
    if (!m_control)
        return;
    m_control->cambiarEscena(
        m_fila.id, [=](qsizetype indice, QList<Renglon> &renglones, QList<QJsonObject> &catalogo) {
            // Copied before the call, which may change this value in place.
            const QJsonValue antes = renglones.at(indice).resto.value(clave);
            const qsizetype items = catalogo.size();
            Desglose::ponerReferencia(clave, categoria, nombre, indice, renglones, catalogo);
            // Tells the caller whether anything changed. The catalogue's size counts too, because
            // naming an element can add it there as well as change the line.
            return renglones.at(indice).resto.value(clave) != antes || catalogo.size() != items;
        });
}

void DetalleEscena::seguirSoloLectura()
{
    const bool soloLectura = m_control && m_control->sesion && m_control->sesion->soloLectura();
    // The same calls serve both directions: the reason while the script is read-only, an empty
    // text once it can be edited.
    const QString motivo = soloLectura ? MotivosControles::soloLectura() : QString();
    MotivosControles::habilitar(*this, motivo);
    // Its own tooltip would hide why it does nothing.
    if (auto *hoja = findChild<QToolButton *>(QStringLiteral("abrirBreakdown")))
        MotivosControles::habilitar(*hoja, motivo);
}
