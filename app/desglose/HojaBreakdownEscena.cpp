/*
 * Builds the form for one scene and keeps it matched to that scene's line in the session. Data
 * flows in a circle: refrescar() finds the line by id and fills the controls, a commit in a
 * control goes through reescribir(), guardarClave() or a callback of its own to cambiar(), and the
 * session's change signals bring refrescar() round again. The summary and the notes take a slower
 * path: typing sets an edited flag and restarts a timer, and guardarTextos() writes them later.
 * m_cargando separates text loaded by a refresh from text typed by the user. The controls must all
 * exist before the first refresh.
 */
#include "HojaBreakdownEscena.h"
#include "produccion/ProduccionGuion.h"
#include "ventana/MotivosControles.h"

#include "CampoConSugerencias.h"
#include "ElementosHoja.h"
#include "SelectorUnidad.h"
#include "SugerenciasFlotantes.h"
#include "comun/Grafemas.h"
#include "modelo/NumeracionEscenas.h"
#include "produccion/Desglose.h"
#include "produccion/FilaEscena.h"
#include "produccion/ScriptDay.h"
#include "sesion/SesionGuion.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Sizes are relative to the widget's own font, so titles and labels keep their proportions when
// that font changes: at 10 pt, a scale of 0.85 gives 8.5 pt.
QFont escaladaHoja(const QWidget &w, qreal escala, QFont::Weight peso = QFont::Normal)
{
    QFont letra = w.font();
    letra.setPointSizeF(letra.pointSizeF() * escala);
    letra.setWeight(peso);
    return letra;
}

// Reads one key of the line's breakdown data as text. A value that comoTexto() can't give as text
// becomes an empty string, so callers can't tell it from a stored empty text; refrescar() calls
// comoTexto() itself where that difference matters, as for the page and the eighths.
QString textoDe(const Renglon &linea, const char16_t *clave)
{
    return Desglose::comoTexto(linea.resto.value(clave)).value_or(QString());
}

// A labelled cell of the grid: the label in small secondary type above its control.
QWidget *campo(const QString &etiqueta, QWidget *contenido, const QWidget &estilo)
{
    // Created without a parent: the layout the caller adds the cell to takes it over, and the
    // title and the control belong to the cell through its own layout.
    auto *celda = new QWidget;
    auto *pila = new QVBoxLayout(celda);
    pila->setContentsMargins(0, 0, 0, 0);
    pila->setSpacing(3);
    auto *titulo = new QLabel(etiqueta);
    titulo->setFont(escaladaHoja(estilo, 0.85, QFont::Medium));
    titulo->setForegroundRole(QPalette::PlaceholderText);
    pila->addWidget(titulo);
    pila->addWidget(contenido);
    return celda;
}

// A whole decimal number with an optional sign; 0 for anything else, a number beyond 32 bits
// included.
int entero(const QString &texto)
{
    bool ok = false;
    const int valor = texto.toInt(&ok, 10);
    return ok ? valor : 0;
}

// The notes editor on a faint rounded outline.
class MarcoNotas : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter pintor(this);
        pintor.setRenderHint(QPainter::Antialiasing);
        QColor borde = palette().color(QPalette::WindowText);
        borde.setAlphaF(0.15);
        pintor.setPen(QPen(borde, 1));
        // A 1-pixel pen is centred on its path, so the path is moved in by half a pixel. In a
        // frame 100 wide it runs from 0.5 to 99.5 and the stroke covers 0 to 100, with no side cut
        // off.
        pintor.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    }
};

// The time-of-day and prefix pickers: an unusual current value first, then the table.
void llenarSelector(QComboBox &selector, const QString &actual, const QStringList &tabla)
{
    // Refilling is not a choice by the user, so the selector stays silent while its items and its
    // index change.
    const QSignalBlocker bloqueo(&selector);
    selector.clear();
    // Keeps a heading value outside the table selectable instead of showing another in its place.
    // With "MEDIODÍA" and the six times of day, the list gets seven items and index 0 is current;
    // with "NOCHE" it keeps six and index 2 is current. An empty value gets an empty first item in
    // the same way.
    if (!tabla.contains(actual))
        selector.addItem(actual);
    selector.addItems(tabla);
    selector.setCurrentIndex(selector.findText(actual));
}

} // namespace

const QStringList &HojaBreakdownEscena::prefijos()
{
    // Left out of translation on purpose: these texts are matched exactly against the prefix
    // parsed from the heading, and the chosen one is written into the script.
    static const QStringList lista {QStringLiteral("INT."), QStringLiteral("EXT."),
                                    QStringLiteral("INT./EXT."), QStringLiteral("EXT./INT.")};
    return lista;
}

const QStringList &HojaBreakdownEscena::momentos()
{
    // Script text as well, accents included; a heading that spells a time differently shows up as
    // an extra item in the selector.
    static const QStringList lista {QStringLiteral("DÍA"),       QStringLiteral("TARDE"),
                                    QStringLiteral("NOCHE"),     QStringLiteral("AMANECER"),
                                    QStringLiteral("ANOCHECER"), QStringLiteral("MÁS TARDE")};
    return lista;
}

// Session and window are held as weak pointers because they may be destroyed before the sheet,
// hence the checks before later uses. construir() has to come before the first refrescar(), which
// uses the controls without checking them. An embedded sheet takes its size from its container; a
// standalone one is fixed.
HojaBreakdownEscena::HojaBreakdownEscena(QString escenaId, SesionGuion &sesion,
                                         VentanaEditor &control, bool embebida, QWidget *padre)
    : QWidget(padre)
    , m_escenaId(std::move(escenaId))
    , m_sesion(&sesion)
    , m_control(&control)
    , m_embebida(embebida)
{
    setObjectName(QStringLiteral("hojaBreakdownEscena"));
    m_guardado.setSingleShot(true);
    m_guardado.setInterval(esperaGuardado);
    connect(&m_guardado, &QTimer::timeout, this, &HojaBreakdownEscena::guardarTextos);
    construir();
    // The list can only hold signals with the same signature, since one type is deduced for all of
    // them; one with other parameters needs its own connect, as the read-only signal has.
    for (auto senal : {&SesionGuion::renglonesCambiados, &SesionGuion::versionDesgloseCambiada,
                       &SesionGuion::configuracionCambiada, &SesionGuion::disponibilidadCambiada})
        connect(&sesion, senal, this, &HojaBreakdownEscena::refrescar);
    connect(&sesion, &SesionGuion::soloLecturaCambiado, this,
            &HojaBreakdownEscena::seguirSoloLectura);
    connect(&control, &VentanaEditor::filasEscenasCambiadas, this, &HojaBreakdownEscena::refrescar);
    refrescar();
    seguirSoloLectura();
    if (!embebida)
        setFixedSize(760, 640);
}

// Looks the line up again on each call, because lines can be added, moved or deleted while the
// sheet is open. The result is a copy, so changing it stores nothing; writes go through cambiar().
// Nothing is returned when the session is gone or no line has the id.
std::optional<Renglon> HojaBreakdownEscena::escena() const
{
    if (!m_sesion)
        return std::nullopt;
    for (const Renglon &renglon : m_sesion->renglones()) {
        if (renglon.id == m_escenaId)
            return renglon;
    }
    return std::nullopt;
}

// Runs once, from the constructor, while session and window are certain to be alive; that is why
// both can be dereferenced here without a check. The message for a missing scene and the scrolling
// form share the same space, and refrescar() shows one or the other.
void HojaBreakdownEscena::construir()
{
    auto *pila = new QVBoxLayout(this);
    pila->setContentsMargins(0, 0, 0, 0);
    pila->setSpacing(0);
    if (!m_embebida) {
        auto *cabecera = new QHBoxLayout;
        cabecera->setContentsMargins(16, 16, 16, 16);
        auto *titulo = new QLabel(tr("Hoja de desglose"));
        titulo->setFont(escaladaHoja(*this, 1.15, QFont::DemiBold));
        cabecera->addWidget(titulo);
        cabecera->addStretch();
        auto *cerrar = new QPushButton(tr("Cerrar"));
        cerrar->setObjectName(QStringLiteral("cerrar"));
        // In a dialog, an auto-default button can be pressed by Enter, which would close the sheet
        // while a field is being filled in.
        cerrar->setAutoDefault(false);
        connect(cerrar, &QPushButton::clicked, this, [this] {
            // Saving comes before the signal, so whoever handles it finds the texts stored, as the
            // signal promises.
            guardarTextos();
            // The local button has the signal's name, so the signal has to be reached through
            // this.
            Q_EMIT this->cerrar();
        });
        cabecera->addWidget(cerrar);
        pila->addLayout(cabecera);
        auto *divisor = new QFrame;
        divisor->setFrameShape(QFrame::HLine);
        divisor->setFrameShadow(QFrame::Sunken);
        pila->addWidget(divisor);
    }
    m_sinEscena = new QLabel(tr("La escena ya no está en el guion."));
    m_sinEscena->setObjectName(QStringLiteral("sinEscena"));
    m_sinEscena->setForegroundRole(QPalette::PlaceholderText);
    m_sinEscena->setContentsMargins(20, 20, 20, 20);
    m_sinEscena->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_sinEscena->hide();
    pila->addWidget(m_sinEscena, 1);

    m_desplazable = new QScrollArea;
    m_desplazable->setObjectName(QStringLiteral("contenido"));
    m_desplazable->setWidgetResizable(true);
    m_desplazable->setFrameShape(QFrame::NoFrame);
    m_desplazable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *contenido = new QWidget;
    auto *secciones = new QVBoxLayout(contenido);
    secciones->setContentsMargins(20, 20, 20, 20);
    secciones->setSpacing(18);
    auto *rejilla = new QGridLayout;
    rejilla->setHorizontalSpacing(14);
    rejilla->setVerticalSpacing(10);
    construirDatos(rejilla);
    secciones->addLayout(rejilla);
    m_elementos = new ElementosHoja(m_escenaId, *m_sesion, *m_control);
    secciones->addWidget(m_elementos);
    secciones->addWidget(construirNotas());
    secciones->addStretch();
    // Set only once its layout is in place, as QScrollArea requires for the content to be shown
    // and sized; the area then owns it.
    m_desplazable->setWidget(contenido);
    // The lists of the fields inside hang over the rest of the content and follow its scrolling.
    sugerenciasFlotantes(m_desplazable);
    pila->addWidget(m_desplazable, 1);
}

// Creates the fields and ties each to the way it is stored. Set, prefix and time of day are parts
// of the heading's text and rewrite it; the others here are keys beside the text, except the unit,
// which has its own selector. The grid has five columns, and the wider cells span several of them.
void HojaBreakdownEscena::construirDatos(QGridLayout *rejilla)
{
    const auto campoTexto = [this](const QString &titulo, auto guardar) {
        auto *c = new CampoConSugerencias(titulo, QString(), {}, false, std::move(guardar));
        c->setFont(escaladaHoja(*this, 0.9));
        return c;
    };
    m_numero = campoTexto(
        QString(), [this](const QString &t) { guardarClave(QStringLiteral("numero_escena"), t); });
    m_numero->setObjectName(QStringLiteral("numero"));
    m_prefijo = new QComboBox;
    m_prefijo->setObjectName(QStringLiteral("prefijo"));
    // activated fires only when the user picks an item, so the refills done by refrescar() never
    // rewrite the heading.
    connect(m_prefijo, &QComboBox::activated, this, [this](int indice) {
        const QString elegido = m_prefijo->itemText(indice);
        reescribir([elegido](const QString &t) { return Desglose::conPrefijo(t, elegido); });
    });
    m_momento = new QComboBox;
    m_momento->setObjectName(QStringLiteral("momento"));
    connect(m_momento, &QComboBox::activated, this, [this](int indice) {
        const QString elegido = m_momento->itemText(indice);
        reescribir([elegido](const QString &t) { return Desglose::conTiempo(t, elegido); });
    });
    // Holds a manual value that wins over the calculated page. Clearing the field removes the key,
    // and the next refresh shows the scene row's page again; the eighths work the same way.
    m_pagina = campoTexto(
        QString(), [this](const QString &t) { guardarClave(QStringLiteral("paginaManual"), t); });
    m_pagina->setObjectName(QStringLiteral("pagina"));
    m_octavos = campoTexto(
        QString(), [this](const QString &t) { guardarClave(QStringLiteral("octavosManual"), t); });
    m_octavos->setObjectName(QStringLiteral("octavos"));
    rejilla->addWidget(campo(tr("Número de escena"), m_numero, *this), 0, 0);
    rejilla->addWidget(campo(tr("Int/Ext"), m_prefijo, *this), 0, 1);
    rejilla->addWidget(campo(tr("Día/Noche"), m_momento, *this), 0, 2);
    rejilla->addWidget(campo(tr("Página"), m_pagina, *this), 0, 3);
    rejilla->addWidget(campo(tr("Octavos"), m_octavos, *this), 0, 4);

    m_set = campoTexto(QString(), [this](const QString &t) {
        reescribir([t](const QString &texto) { return Desglose::conLocacion(texto, t); });
    });
    m_set->setObjectName(QStringLiteral("set"));
    m_locacion = campoTexto(tr("Locación de la escena"), [this](const QString &nombre) {
        cambiar(
            [nombre](qsizetype indice, QList<Renglon> &renglones, QList<QJsonObject> &catalogo) {
                // ponerReferencia() may change both the line and the catalogue, so the old
                // reference and the number of entries are noted first. The change counts if either
                // differs afterwards: a new reference, or an entry added for a name the catalogue
                // lacked.
                const QString clave = QStringLiteral("locacionCatalogoId");
                const QJsonValue antes = renglones.at(indice).resto.value(clave);
                const qsizetype items = catalogo.size();
                Desglose::ponerReferencia(clave, QStringLiteral("Locaciones"), nombre, indice,
                                          renglones, catalogo);
                return renglones.at(indice).resto.value(clave) != antes || catalogo.size() != items;
            });
    });
    m_locacion->setObjectName(QStringLiteral("locacion"));
    rejilla->addWidget(campo(tr("Set (encabezado)"), m_set, *this), 1, 0, 1, 2);
    rejilla->addWidget(campo(tr("Locación"), m_locacion, *this), 1, 2, 1, 3);

    m_resumen = new QPlainTextEdit;
    m_resumen->setObjectName(QStringLiteral("resumen"));
    m_resumen->setPlaceholderText(tr("Resumen de la escena…"));
    m_resumen->setTabChangesFocus(true);
    // Room for two to four lines of text plus 12 pixels: with a line spacing of 17, the height
    // stays between 46 and 80.
    const int linea = m_resumen->fontMetrics().lineSpacing();
    m_resumen->setMinimumHeight(2 * linea + 12);
    m_resumen->setMaximumHeight(4 * linea + 12);
    connect(m_resumen, &QPlainTextEdit::textChanged, this, [this] {
        // A refresh also fires textChanged. Without this check, loaded text would count as typed,
        // and the summary would stop following what others write.
        if (m_cargando)
            return;
        m_editadoResumen = true;
        programar();
    });
    rejilla->addWidget(campo(tr("Resumen de la escena"), m_resumen, *this), 2, 0, 1, 5);

    m_scriptDay = campoTexto(tr("p. ej. 5 o FB1"), [this](const QString &t) {
        guardarClave(QStringLiteral("scriptDay"), ScriptDay::limpiar(t));
    });
    m_scriptDay->setObjectName(QStringLiteral("scriptDay"));
    auto *tiempo = new QWidget;
    auto *filaTiempo = new QHBoxLayout(tiempo);
    filaTiempo->setContentsMargins(0, 0, 0, 0);
    filaTiempo->setSpacing(4);
    // Hours and minutes share one stored value, so committing either field reads the other's
    // current text. The lambda reads m_minutos when it runs, not here, where that field does not
    // exist yet.
    m_horas
        = campoTexto(tr("H"), [this](const QString &t) { guardarTiempo(t, m_minutos->text()); });
    m_horas->setObjectName(QStringLiteral("horas"));
    m_minutos
        = campoTexto(tr("MM"), [this](const QString &t) { guardarTiempo(m_horas->text(), t); });
    m_minutos->setObjectName(QStringLiteral("minutos"));
    m_horas->setFixedWidth(60);
    m_minutos->setFixedWidth(60);
    filaTiempo->addWidget(m_horas);
    filaTiempo->addWidget(new QLabel(QStringLiteral(":")));
    filaTiempo->addWidget(m_minutos);
    filaTiempo->addStretch();
    // The selector needs a line at construction; an empty one stands in if the scene is already
    // gone, and refrescar() hands it the current line later.
    const std::optional<Renglon> linea0 = escena();
    m_unidad = new SelectorUnidad(linea0.value_or(Renglon()), *m_control);
    m_episodio = campoTexto(tr("p. ej. 3"), [this](const QString &t) {
        guardarClave(QStringLiteral("episodio"), Grafemas::primeros(t, largoEpisodio));
    });
    m_episodio->setObjectName(QStringLiteral("episodio"));
    rejilla->addWidget(campo(tr("Día del guion"), m_scriptDay, *this), 3, 0);
    rejilla->addWidget(campo(tr("Tiempo estimado de rodaje"), tiempo, *this), 3, 1, 1, 2);
    rejilla->addWidget(campo(tr("Unidad"), m_unidad, *this), 3, 3);
    // The whole cell is kept, not just the field, so that its label disappears with it when the
    // script is not a series.
    m_celdaEpisodio = campo(tr("Episodio"), m_episodio, *this);
    m_celdaEpisodio->setObjectName(QStringLiteral("celdaEpisodio"));
    rejilla->addWidget(m_celdaEpisodio, 3, 4);
    for (int c = 0; c < 5; ++c)
        rejilla->setColumnStretch(c, 1);
}

// Builds the notes editor inside its painted outline. The hint is a separate label laid over the
// editor, so its visibility has to be kept in step by hand, both here and in refrescar().
QWidget *HojaBreakdownEscena::construirNotas()
{
    auto *seccion = new QWidget;
    auto *pila = new QVBoxLayout(seccion);
    pila->setContentsMargins(0, 0, 0, 0);
    pila->setSpacing(4);
    auto *titulo = new QLabel(tr("Notas"));
    titulo->setFont(escaladaHoja(*this, 1.0, QFont::Bold));
    pila->addWidget(titulo);
    auto *marco = new MarcoNotas;
    marco->setFixedHeight(80);
    auto *dentro = new QVBoxLayout(marco);
    dentro->setContentsMargins(4, 4, 4, 4);
    m_notas = new QPlainTextEdit;
    m_notas->setObjectName(QStringLiteral("notas"));
    m_notas->setFrameShape(QFrame::NoFrame);
    // Leaves the viewport unfilled, so the frame's background shows behind the text.
    m_notas->viewport()->setAutoFillBackground(false);
    m_notas->setTabChangesFocus(true);
    // The editor joins the frame before the hint is created: later siblings are stacked above
    // earlier ones, and the hint has to lie on top.
    dentro->addWidget(m_notas);
    // Over the editor's corner while it is empty; clicks pass through to the editor.
    m_sugerenciaNotas = new QLabel(tr("Notas de producción sobre esta escena…"), marco);
    m_sugerenciaNotas->setObjectName(QStringLiteral("sugerenciaNotas"));
    m_sugerenciaNotas->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_sugerenciaNotas->setEnabled(false);
    m_sugerenciaNotas->move(8, 8);
    // Not in a layout: it takes the size of its text itself.
    m_sugerenciaNotas->adjustSize();
    connect(m_notas, &QPlainTextEdit::textChanged, this, [this] {
        // Done before the loading check, since a loaded text must hide the hint just as a typed
        // one does.
        m_sugerenciaNotas->setVisible(m_notas->document()->isEmpty());
        if (m_cargando)
            return;
        m_editadoNotas = true;
        programar();
    });
    pila->addWidget(marco);
    return seccion;
}

// Fills each control from the current line, catalogue and scene row, and may run at any moment,
// even while the user is typing. If the line is gone, the form is hidden and its controls are left
// as they were.
void HojaBreakdownEscena::refrescar()
{
    const std::optional<Renglon> linea = escena();
    m_sinEscena->setVisible(!linea);
    m_desplazable->setVisible(bool(linea));
    if (!linea || !m_sesion || !m_control)
        return;
    // From here to the end, text changes are loads and not typing. There must be no return before
    // the flag is lowered, or later typing would never be saved.
    m_cargando = true;
    const QList<QJsonObject> catalogo = m_sesion->catalogoDesglose();
    // The scene's row supplies the calculated number, page and eighths. It may be absent from the
    // window's list, so each use below has a fallback.
    std::optional<FilaEscena> fila;
    for (const FilaEscena &f : m_control->filasEscenas.value()) {
        if (f.id == m_escenaId) {
            fila = f;
            break;
        }
    }
    // A script numbered automatically stores no number: the sheet shows the one the script
    // shows, which is the scene row's.
    m_numero->ponerValor(NumeracionEscenas::numero(*linea).value_or(
        fila ? fila->numero : m_sesion->produccion().numeros().value(m_escenaId)));
    const FilaEscena::Encabezado partes = FilaEscena::analizar(linea->texto());
    llenarSelector(*m_prefijo, partes.prefijo, prefijos());
    llenarSelector(*m_momento, partes.tiempo, momentos());

    const std::optional<QString> pagina = Desglose::comoTexto(linea->resto.value(u"paginaManual"));
    // The manual page comes first, then the row's, then an empty field. The test is on whether a
    // manual text exists, not on whether it is empty.
    m_pagina->ponerValor(pagina ? *pagina : fila ? QString::number(fila->pagina) : QString());
    const std::optional<QString> octavos
        = Desglose::comoTexto(linea->resto.value(u"octavosManual"));
    m_octavos->ponerValor(octavos    ? *octavos
                              : fila ? FilaEscena::octavosTexto(fila->octavos)
                                     : QString());
    m_set->ponerValor(partes.locacion);
    m_locacion->ponerValor(
        Desglose::nombreReferencia(*linea, QStringLiteral("locacionCatalogoId"), catalogo));
    m_locacion->ponerSugerencias(Desglose::nombres(QStringLiteral("Locaciones"), catalogo));

    // A text typed here stays as typed; one left alone follows what others write.
    const QString resumen = textoDe(*linea, u"resumen");
    // The comparison spares an identical text from being set again, which would reset the cursor
    // and the undo history.
    if (!m_editadoResumen && m_resumen->toPlainText() != resumen)
        m_resumen->setPlainText(resumen);
    const QString notas = textoDe(*linea, u"notasBreakdown");
    if (!m_editadoNotas && m_notas->toPlainText() != notas)
        m_notas->setPlainText(notas);
    m_sugerenciaNotas->setVisible(m_notas->document()->isEmpty());

    m_scriptDay->ponerValor(textoDe(*linea, u"scriptDay"));
    // Only a value with exactly two non-empty parts is shown: "2:05" fills 2 and 05, while "2:" or
    // "45" leaves both fields empty.
    const QStringList tiempo = textoDe(*linea, u"tiempoRodaje").split(u':', Qt::SkipEmptyParts);
    m_horas->ponerValor(tiempo.size() == 2 ? tiempo.at(0) : QString());
    m_minutos->ponerValor(tiempo.size() == 2 ? tiempo.at(1) : QString());
    m_unidad->ponerEscena(*linea);
    m_celdaEpisodio->setVisible(m_sesion->formato() == QJsonValue(QStringLiteral("serie")));
    m_episodio->ponerValor(textoDe(*linea, u"episodio"));
    m_elementos->refrescar();
    m_cargando = false;
}

// Disables the whole form with the reason for it, or enables it when the reason is empty. A
// session that no longer exists counts as read-only. The header with its close button lies outside
// the scroll area and keeps working.
void HojaBreakdownEscena::seguirSoloLectura()
{
    const bool soloLectura = !m_sesion || m_sesion->soloLectura();
    MotivosControles::habilitar(*m_desplazable,
                                soloLectura ? MotivosControles::soloLectura() : QString());
    refrescar();
}

void HojaBreakdownEscena::programar()
{
    // Each keystroke restarts the wait; a stopped timer never saves.
    m_guardado.start();
}

// Reached from the timer, the close button and hideEvent(). Stopping the timer first keeps a
// pending timeout from repeating a save made early. The two texts are compared with the stored
// ones and go into a single change, or none if neither differs.
void HojaBreakdownEscena::guardarTextos()
{
    m_guardado.stop();
    if (!m_sesion || !m_control || m_sesion->soloLectura())
        return;
    const std::optional<Renglon> linea = escena();
    if (!linea)
        return;
    const QString notas = m_notas->toPlainText();
    const QString resumen = m_resumen->toPlainText();
    const bool cambianNotas = m_editadoNotas && notas != textoDe(*linea, u"notasBreakdown");
    const bool cambiaResumen = m_editadoResumen && resumen != textoDe(*linea, u"resumen");
    if (!cambianNotas && !cambiaResumen)
        return;
    // Captures copies of the texts and of both decisions, so the callback does not depend on the
    // editors. It can return true outright because the case with nothing to write has already
    // left.
    cambiar([=](qsizetype indice, QList<Renglon> &renglones, QList<QJsonObject> &) {
        QJsonObject &resto = renglones[indice].resto;
        if (cambianNotas) {
            // The two keys treat empty text differently: emptied notes lose their key, while an
            // emptied summary is stored as an empty string.
            if (notas.isEmpty())
                resto.remove(QStringLiteral("notasBreakdown"));
            else
                resto.insert(QStringLiteral("notasBreakdown"), notas);
        }
        if (cambiaResumen)
            resto.insert(QStringLiteral("resumen"), resumen);
        return true;
    });
    // Stored now: from here on the texts follow others' changes again until typed in anew.
    m_editadoNotas = m_editadoNotas && !cambianNotas;
    // Each flag drops only for the text just written, so saving a summary alone leaves the notes'
    // flag as it was.
    m_editadoResumen = m_editadoResumen && !cambiaResumen;
}

void HojaBreakdownEscena::hideEvent(QHideEvent *evento)
{
    QWidget::hideEvent(evento);
    // Closing the window, switching tabs or hiding the sheet saves at once.
    guardarTextos();
}

// Every write made by this class passes through here, and it does nothing once the window is gone.
// A callback receives the line's index, the lines and the catalogue, edits them in place and must
// return whether it changed something.
void HojaBreakdownEscena::cambiar(const VentanaEditor::CambioEscena &cambio)
{
    if (m_control)
        m_control->cambiarEscena(m_escenaId, cambio);
}

void HojaBreakdownEscena::reescribir(const std::function<QString(const QString &)> &cambio)
{
    cambiar([cambio](qsizetype indice, QList<Renglon> &renglones, QList<QJsonObject> &) {
        Renglon &linea = renglones[indice];
        const QString nuevo = cambio(linea.texto());
        if (nuevo == linea.texto())
            return false;
        // The heading becomes a single run without formatting, so styles on parts of the old text
        // are lost. The raw HTML is dropped along with the old runs, since it belonged to them.
        linea.tramos = {Tramo {nuevo, {}}};
        linea.htmlCrudo.reset();
        return true;
    });
}

void HojaBreakdownEscena::guardarClave(const QString &clave, const QString &texto)
{
    cambiar([clave, texto](qsizetype indice, QList<Renglon> &renglones, QList<QJsonObject> &) {
        QJsonObject &resto = renglones[indice].resto;
        const QJsonValue antes = resto.value(clave);
        if (texto.isEmpty())
            resto.remove(clave);
        else
            resto.insert(clave, texto);
        // Compares stored values, not texts: committing "12" over "12" reports no change, and so
        // does clearing a key that was absent, but "12" over the number 12 is a change and leaves
        // a string.
        return resto.value(clave) != antes;
    });
}

std::optional<QString> HojaBreakdownEscena::tiempoRodaje(const QString &horas,
                                                         const QString &minutos)
{
    if (horas.isEmpty() && minutos.isEmpty())
        return std::nullopt;
    // A signed hour would read back as a negative duration and pull the day's total below zero.
    const int h = std::max(entero(horas), 0);
    // Out-of-range minutes are cut, not carried into the hours: "1" and "75" give "1:59". An empty
    // hour with "5" gives "0:05", and "2" with no minutes gives "2:00".
    const int m = std::clamp(entero(minutos), 0, 59);
    return QString::number(h) + u':' + QString::asprintf("%02d", m);
}

// Trims first, so fields holding only spaces count as empty; when both are, the resulting empty
// text makes guardarClave() remove the key.
void HojaBreakdownEscena::guardarTiempo(const QString &horas, const QString &minutos)
{
    guardarClave(QStringLiteral("tiempoRodaje"),
                 tiempoRodaje(horas.trimmed(), minutos.trimmed()).value_or(QString()));
}
