/*
 * Keeps the conversation on screen as a scrolling column with one row per item of a dated
 * timeline. `linea` derives the timeline from the consultant's record, and `reconstruir` matches
 * it by key against the rows there are, reusing, creating and dropping widgets; signals reach it
 * through `programar`, which folds a burst into one pass. Deferred messages are built near the
 * viewport by `materializarVisibles`, which corrects the scroll for what grows above. `irA` does
 * the jumps, and that building waits while its animation runs. Streamed text takes a shorter path,
 * `seguirVivos`, which rebuilds nothing.
 */
#include "ConversacionCV.h"

#include "ComponentesCV.h"
#include "ControlCorvalis.h"
#include "DiagnosticoCV.h"
#include "EstiloCV.h"
#include "MensajeCV.h"
#include "sesion/Corvalis.h"
#include "sesion/Nexvia.h"
#include "sesion/SesionGuion.h"
#include "ventana/AccionesEditor.h"

#include <QAction>
#include <QEasingCurve>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// A value of the record as text, the way it is shown in a key: a text as itself, a number in
// its digits, a Boolean as true or false; anything else, or nothing, as "".
QString comoTexto(const QJsonValue &valor)
{
    switch (valor.type()) {
    case QJsonValue::String:
        return valor.toString();
    case QJsonValue::Double: {
        const double numero = valor.toDouble();
        // Whole numbers below 2^53 print as plain digits, so 12 gives "12" and never "12.0" or an
        // exponent. The size test comes before the cast, which keeps infinity and huge values out
        // of `qint64`.
        if (std::trunc(numero) == numero && std::abs(numero) < 9007199254740992.0)
            return QString::number(qint64(numero));
        // Seventeen significant digits tell any two different doubles apart, so different numbers
        // do not fall on one key.
        return QString::number(numero, 'g', 17);
    }
    case QJsonValue::Bool:
        return valor.toBool() ? u"true"_s : u"false"_s;
    default:
        return {};
    }
}

QString fechaDe(const QJsonValue &valor)
{
    // A date that is missing or not text becomes "", which the timeline sorts before the dated
    // items.
    return valor.isString() ? valor.toString() : QString();
}

qsizetype largoVivo(const Corvalis::Vivos &vivos)
{
    qsizetype largo = 0;
    for (const Corvalis::Vivo &vivo : vivos)
        largo += vivo.texto.size();
    return largo;
}

QLabel *etiquetaCentrada(const QString &texto, const QFont &letra, const QColor &color)
{
    auto *vista = new QLabel(texto);
    vista->setFont(letra);
    vista->setWordWrap(true);
    vista->setAlignment(Qt::AlignHCenter);
    vista->setTextFormat(Qt::PlainText);
    QPalette colores = vista->palette();
    colores.setColor(QPalette::WindowText, color);
    vista->setPalette(colores);
    return vista;
}

} // namespace

QList<ElementoLinea> linea(const Corvalis &cv)
{
    QList<ElementoLinea> lista;
    // Without a record the timeline is empty, just as with an empty record;
    // `reconstruirEncabezado` tells the two cases apart by asking for the record itself.
    const std::optional<QJsonObject> registro = cv.cv.value();
    if (!registro)
        return lista;
    // 1. The messages, in the order the record gives them.
    for (const QJsonObject &mensaje : cv.mensajes()) {
        // The state is part of the key: id 7 in state "x" gives "m7:x", and a new state gives a
        // new key, so `reconstruir` replaces the row instead of updating it. The leading letter
        // keeps a message and a diagnosis with equal ids apart.
        lista.append(
            {u"m"_s + comoTexto(mensaje.value(u"id")) + u':' + comoTexto(mensaje.value(u"estado")),
             fechaDe(mensaje.value(u"fecha")), ElementoLinea::Tipo::mensaje, mensaje});
    }
    // 2. The diagnosis.
    if (const std::optional<QJsonObject> diagnostico = cv.diagnostico()) {
        lista.append({u"d"_s + comoTexto(diagnostico->value(u"id")),
                      fechaDe(diagnostico->value(u"creado")), ElementoLinea::Tipo::diagnostico,
                      *diagnostico});
    }
    // 3. The analysis under way, or else the one that failed; never both.
    if (const std::optional<QJsonObject> enCurso = cv.enCurso()) {
        lista.append({u"a"_s + comoTexto(enCurso->value(u"id")), fechaDe(enCurso->value(u"creado")),
                      ElementoLinea::Tipo::analisis, *enCurso});
    } else if (const QJsonValue error = registro->value(u"error"); error.isObject()) {
        // A failure is listed only when `error` is an object; null or a bare text adds nothing.
        const QJsonObject fallo = error.toObject();
        lista.append({u"x"_s + comoTexto(fallo.value(u"id")), fechaDe(fallo.value(u"creado")),
                      ElementoLinea::Tipo::fallo, fallo});
    }
    // 4. By date as plain text; equal dates keep the order above, and "" comes first.
    std::stable_sort(
        lista.begin(), lista.end(),
        [](const ElementoLinea &a, const ElementoLinea &b) { return a.fecha < b.fecha; });
    return lista;
}

// ---------------------------------------------------------------------------------------------
// InicioCV

InicioCV::InicioCV(Corvalis &cv, QWidget *padre)
    : QWidget(padre)
    , m_cv(&cv)
    , m_modo(cv.modo)
{
    // The mode is copied when the view is made and its texts are not changed afterwards;
    // `reconstruirEncabezado` compares the copy with the current mode and makes a new view when
    // they differ.
    setObjectName(u"inicioCV"_s);
    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 24, 0, 0);
    columna->setSpacing(20);
    const bool ideas = m_modo == u"ideas";

    QFont letraTitulo = EstiloCV::voz();
    letraTitulo.setPointSizeF(20);
    auto *titulo
        = etiquetaCentrada(ideas ? tr("¿Por dónde empezamos?") : tr("¿Qué quieres trabajar hoy?"),
                           letraTitulo, EstiloCV::gris900);
    titulo->setObjectName(u"titulo"_s);
    columna->addWidget(titulo);

    auto *lista = new ListaCV;
    lista->setObjectName(u"propuestas"_s);
    // The rows keep these actions for as long as they live, so the consultant is held by a guarded
    // pointer and a press after it is gone does nothing.
    QPointer<Corvalis> consultor(&cv);
    // Each prompt starts its request and returns: the view never waits for it.
    const auto enviar = [consultor](const QString &texto) {
        // The text is captured by value, since the loop variable it refers to no longer exists
        // when the row is pressed.
        return [consultor, texto] {
            if (consultor)
                consultor->enviar(texto);
        };
    };
    QList<std::pair<QString, std::function<void()>>> propuestas;
    if (ideas) {
        // The label is sent with a full stop added: "Tengo un mundo" asks "Tengo un mundo."
        for (const QString &texto : {tr("Tengo un personaje"), tr("Tengo una situación"),
                                     tr("Tengo un tema o una pregunta"), tr("Tengo un mundo"),
                                     tr("Tengo una imagen o una escena"), tr("No tengo nada aún")})
            propuestas.append({texto, enviar(texto + u'.')});
    } else {
        // The full analysis' prompt reads as the request it makes.
        propuestas.append({ConversacionCV::pedido(u"completo"_s), [consultor] {
                               // This prompt starts an analysis through `diagnosticar`; the others
                               // send their text as a message.
                               if (consultor)
                                   consultor->diagnosticar(u"completo"_s);
                           }});
        for (const QString &texto : {tr("¿Qué estructura narrativa le funciona a mi guion?"),
                                     tr("Ayúdame a fortalecer a mis personajes")})
            propuestas.append({texto, enviar(texto)});
    }
    for (const auto &[texto, accion] : propuestas) {
        auto *renglon = new RenglonLista(texto, accion);
        lista->agregar(renglon);
        m_renglones.append(renglon);
    }
    columna->addWidget(lista);

    auto *pista = etiquetaCentrada(
        ideas ? tr("Una pregunta a la vez. La historia sigue siendo tuya.")
              : tr("También puedes seleccionar texto en el guion y, con clic derecho, "
                   "«Preguntar al Corvalis»."),
        EstiloCV::sistema(12), EstiloCV::gris400);
    pista->setObjectName(u"pista"_s);
    columna->addWidget(pista);
    // The signals that lead to `habilitar` report later changes only, so the first state is set
    // here.
    habilitar();
}

void InicioCV::habilitar()
{
    if (!m_cv)
        return;
    // The prompts are off while a request is being sent, and also until there is consent, for
    // which either of the two flags is enough.
    const bool apagado = m_cv->enviando || !(m_cv->consentido() || m_cv->acepto);
    for (RenglonLista *renglon : std::as_const(m_renglones))
        renglon->ponerDeshabilitado(apagado);
}

// ---------------------------------------------------------------------------------------------
// ConversacionCV

ConversacionCV::ConversacionCV(Corvalis &cv, SesionGuion &sesion, AccionesEditor &acciones,
                               QWidget *padre)
    : QScrollArea(padre)
    , m_cv(&cv)
    , m_sesion(&sesion)
    , m_acciones(&acciones)
{
    setObjectName(u"conversacionCV"_s);
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(false);

    m_contenido = new QWidget;
    m_contenido->setObjectName(u"contenido"_s);
    m_contenido->setAutoFillBackground(false);
    m_columna = new QVBoxLayout(m_contenido);
    m_columna->setContentsMargins(16, 16, 16, 16);
    m_columna->setSpacing(24);

    // The column's order is relied on below: this label at 0, the start view at 1 while there is
    // one, then the rows, the end anchor and the stretch. The label is hidden rather than removed,
    // so the positions hold.
    m_cargando = new QLabel(tr("Cargando…"));
    m_cargando->setObjectName(u"cargando"_s);
    m_cargando->setFont(EstiloCV::sistema(13));
    QPalette colores = m_cargando->palette();
    colores.setColor(QPalette::WindowText, EstiloCV::gris400);
    m_cargando->setPalette(colores);
    m_columna->addWidget(m_cargando);

    // The end anchor: what following the newest item scrolls to.
    m_fin = new QWidget;
    m_fin->setObjectName(u"fin"_s);
    m_fin->setFixedHeight(1);
    m_columna->addWidget(m_fin);
    // Spare height goes below the anchor, which keeps a short conversation at the top.
    m_columna->addStretch(1);
    setWidget(m_contenido);

    connect(&cv, &Corvalis::cvCambiado, this, &ConversacionCV::programar);
    connect(&cv, &Corvalis::modoCambiado, this, &ConversacionCV::programar);
    connect(&cv, &Corvalis::buscandoCambiado, this, &ConversacionCV::programar);
    connect(&cv, &Corvalis::busquedaCambiada, this, &ConversacionCV::programar);
    // Sending and consent change only whether the prompts can be pressed, so they skip the
    // rebuild. The start view comes and goes, hence the test on each call.
    const auto habilitar = [this] {
        if (m_inicio)
            m_inicio->habilitar();
    };
    connect(&cv, &Corvalis::enviandoCambiado, this, habilitar);
    connect(&cv, &Corvalis::aceptoCambiado, this, habilitar);
    connect(&sesion.nexvia(), &Nexvia::consentidoCambiado, this, habilitar);
    connect(&acciones.panel(ControlCorvalis::archivados), &QAction::toggled, this,
            &ConversacionCV::programar);
    // The diagnosis reads its findings against the script's scenes as they are now.
    connect(&sesion, &SesionGuion::renglonesCambiados, this, &ConversacionCV::programarDiagnostico);
    connect(&cv, &Corvalis::vivoCambiado, this, &ConversacionCV::seguirVivos);
    connect(&cv, &Corvalis::coincidenciaCambiada, this, &ConversacionCV::irACoincidencia);
    // A new search text jumps at once among the rows as they stand; its highlight comes with the
    // rebuild queued by the other connection to this signal.
    connect(&cv, &Corvalis::busquedaCambiada, this, &ConversacionCV::irACoincidencia);

    connect(verticalScrollBar(), &QScrollBar::valueChanged, this,
            &ConversacionCV::materializarVisibles);

    // Text already streamed when the view is made is the baseline, so it does not count as growth
    // in `seguirVivos`.
    m_largoVivo = largoVivo(cv.vivo);
    reconstruir();
}

ConversacionCV::~ConversacionCV() = default;

QString ConversacionCV::pedido(const QJsonValue &alcance)
{
    // Any scope other than "cambiadas", a missing or non-text one included, reads as the full
    // analysis.
    if (alcance == QJsonValue(u"cambiadas"_s))
        return tr("Revisa las escenas que cambiaron desde el último análisis");
    return tr("Analiza mi guion y ayúdame a identificar problemas");
}

QWidget *ConversacionCV::fila(const QString &clave) const
{
    // An unknown key gives null, which `irA` and the casts in this class accept.
    return m_filas.value(clave);
}

QStringList ConversacionCV::claves() const
{
    return m_orden;
}

void ConversacionCV::usarCoincidencias(std::function<QStringList()> coincidencias)
{
    // The function has to return row keys as `claves` gives them, because `irACoincidencia` looks
    // its results up among the rows.
    m_coincidencias = std::move(coincidencias);
}

void ConversacionCV::programar()
{
    if (m_programado)
        return;
    // The first signal queues a pass for the event loop and the following ones find the flag set.
    // It is lowered before the pass runs, so a change raised during the rebuild queues another
    // instead of being lost.
    m_programado = true;
    QTimer::singleShot(0, this, [this] {
        m_programado = false;
        reconstruir();
    });
}

void ConversacionCV::programarDiagnostico()
{
    if (m_diagnosticoProgramado)
        return;
    // This has its own flag because an edited script needs no new timeline: each diagnosis row is
    // only given its own record again, to be read against the current scenes.
    m_diagnosticoProgramado = true;
    QTimer::singleShot(0, this, [this] {
        m_diagnosticoProgramado = false;
        for (const QString &clave : std::as_const(m_orden)) {
            if (auto *diagnostico = qobject_cast<DiagnosticoCV *>(m_filas.value(clave)))
                diagnostico->actualizar(diagnostico->registro());
        }
    });
}

void ConversacionCV::reconstruirEncabezado()
{
    // One of three states shows: no record, the loading label; a record without rows, the start
    // view; otherwise just the rows. `m_orden` decides this, so it must be up to date before the
    // call.
    const bool conRegistro = m_cv->cv.value().has_value();
    m_cargando->setVisible(!conRegistro);
    const bool vacia = conRegistro && m_orden.isEmpty();
    if (m_inicio && (!vacia || m_inicio->modo() != m_cv->modo.value())) {
        delete m_inicio;
        m_inicio = nullptr;
    }
    if (vacia && !m_inicio) {
        m_inicio = new InicioCV(*m_cv, m_contenido);
        m_columna->insertWidget(1, m_inicio);
    }
}

QWidget *ConversacionCV::nuevaFila(const ElementoLinea &elemento)
{
    // The row is made without a parent and gets one on entering the column. That is sure to
    // happen: a row is made only for a key not yet among the rows, so the new order differs from
    // the old and the placing step runs.
    switch (elemento.tipo) {
    case ElementoLinea::Tipo::mensaje:
        return new MensajeCV(*m_cv, m_sesion, elemento.registro, true);
    case ElementoLinea::Tipo::diagnostico:
        // The window's actions go first when the window closes: nothing new is built then.
        if (!m_acciones)
            return new QWidget;
        return new DiagnosticoCV(*m_cv, elemento.registro, *m_acciones);
    case ElementoLinea::Tipo::analisis:
        return new AnalizandoCV(elemento.registro);
    case ElementoLinea::Tipo::fallo:
        return new AnalisisFallidoCV(*m_cv, elemento.registro);
    }
    return new QWidget;
}

void ConversacionCV::reconstruir()
{
    // A queued pass may run after the consultant is gone.
    if (!m_cv)
        return;
    const QList<ElementoLinea> elementos = linea(*m_cv);
    const QString resaltado = m_cv->buscando ? m_cv->busqueda.value() : QString();

    // Rows whose key is gone leave; the others stay, and new keys get new rows.
    QHash<QString, QWidget *> siguen;
    QStringList orden;
    for (const ElementoLinea &elemento : elementos) {
        // Two items with one key (two messages without an id) keep one row each all the same.
        QString clave = elemento.clave;
        // Two messages without id or state both have the key "m:"; the second becomes "m:" plus
        // one control character. The same order gives the same keys on the next pass, so each
        // finds its row again.
        while (siguen.contains(clave))
            clave += u'\x1f';
        // Taking each row out leaves in `m_filas` just those that no item claimed, which the loop
        // further down removes.
        QWidget *fila = m_filas.take(clave);
        if (!fila)
            fila = nuevaFila(elemento);
        else if (auto *mensaje = qobject_cast<MensajeCV *>(fila))
            mensaje->actualizar(elemento.registro);
        else if (auto *diagnostico = qobject_cast<DiagnosticoCV *>(fila))
            diagnostico->actualizar(elemento.registro);
        else if (auto *analisis = qobject_cast<AnalizandoCV *>(fila))
            analisis->actualizar(elemento.registro);
        else if (auto *fallido = qobject_cast<AnalisisFallidoCV *>(fila))
            fallido->actualizar(elemento.registro);
        if (auto *mensaje = qobject_cast<MensajeCV *>(fila))
            mensaje->resaltar(resaltado);
        siguen.insert(clave, fila);
        orden.append(clave);
    }
    for (QWidget *idaFila : std::as_const(m_filas)) {
        m_columna->removeWidget(idaFila);
        // Deletion waits for the event loop, and a row out of the layout would stay painted where
        // it was until then.
        idaFila->hide();
        idaFila->deleteLater();
    }
    m_filas = siguen;

    // The rows stand after the header, in the timeline's order; a row already in its place is
    // not moved, so a new answer at the end moves nothing else.
    if (orden != m_orden) {
        // The first row's place is counted back from the anchor, over the old rows that remain.
        // With the label at 0, old rows at 1 to 3 and one of them gone, the anchor stands at 3 and
        // two remain: 3 - 2 = 1. New rows are not in the column yet, nor in `m_orden`, so they are
        // not counted.
        const int primera = m_columna->indexOf(m_fin)
            - int(std::count_if(m_orden.cbegin(), m_orden.cend(),
                                [&](const QString &clave) { return m_filas.contains(clave); }));
        for (qsizetype i = 0; i < orden.size(); ++i) {
            QWidget *fila = m_filas.value(orden.at(i));
            const int donde = primera + int(i);
            QLayoutItem *ahi = m_columna->itemAt(donde);
            if (ahi && ahi->widget() == fila)
                continue;
            // The places before `donde` are already right, so a row to be moved stands further
            // down and taking it out does not shift `donde`. From A, B, C to C, A, B only C moves.
            // For a new row the removal does nothing.
            m_columna->removeWidget(fila);
            m_columna->insertWidget(donde, fila);
            fila->show();
        }
        m_orden = orden;
    }
    reconstruirEncabezado();

    // A message more or fewer: the newest comes into view, animated. The first record that
    // arrives counts as a change; what is there when the view is made does not.
    const qsizetype mensajes = m_cv->mensajes().size();
    const bool otraCuenta = m_mensajes >= 0 && mensajes != m_mensajes;
    // Only the count matters: a message that changes state gets a new row but does not move the
    // reader.
    m_mensajes = mensajes;
    // This comes before the jump, because nothing is built while an animation runs.
    materializarVisibles();
    if (otraCuenta && m_mostrado)
        irA(m_fin, false, true);
}

void ConversacionCV::seguirVivos()
{
    if (!m_cv)
        return;
    // The rows are refreshed before the length is compared, so a text replaced by one of equal
    // length still shows.
    for (QWidget *fila : std::as_const(m_filas)) {
        if (auto *mensaje = qobject_cast<MensajeCV *>(fila))
            mensaje->seguirVivo();
    }
    // The streamed answer is followed by its length alone, without animation.
    const qsizetype largo = largoVivo(m_cv->vivo);
    if (largo == m_largoVivo)
        return;
    m_largoVivo = largo;
    if (m_mostrado)
        irA(m_fin, false, false);
}

void ConversacionCV::showEvent(QShowEvent *evento)
{
    QScrollArea::showEvent(evento);
    if (m_mostrado)
        return;
    // Only the first showing goes to the end; later ones keep the reader's place. Until then the
    // other automatic jumps are held back too.
    m_mostrado = true;
    irA(m_fin, false, false);
}

void ConversacionCV::resizeEvent(QResizeEvent *evento)
{
    // A new size changes how the texts wrap and which rows are near the viewport.
    QScrollArea::resizeEvent(evento);
    materializarVisibles();
}

void ConversacionCV::materializarVisibles()
{
    // Rows that an animated scroll only passes by are not built: the end of the scroll builds
    // those where it stops.
    if (m_materializando || m_animacion || !isVisible())
        return;
    // Moving the bar below emits `valueChanged`, which calls this method again; the flag stops
    // that inner call.
    m_materializando = true;
    asentar();
    QScrollBar *barra = verticalScrollBar();
    const int valor = barra->value();
    const int alto = viewport()->height();
    // Half a viewport is added on each side: at 1000 with a height of 600, rows touching 700 to
    // 1900 are built.
    const int desde = valor - alto / 2;
    const int hasta = valor + alto + alto / 2;
    QList<std::pair<QPointer<QWidget>, int>> arriba;
    bool alguna = false;
    for (const QString &clave : std::as_const(m_orden)) {
        auto *mensaje = qobject_cast<MensajeCV *>(m_filas.value(clave));
        if (!mensaje || !mensaje->diferido())
            continue;
        const QRect caja = mensaje->geometry();
        if (caja.bottom() < desde || caja.top() > hasta)
            continue;
        // Rows that begin above the top edge push down what is being read when they grow, so their
        // height before building is noted.
        if (caja.top() < valor)
            arriba.append({mensaje, caja.height()});
        mensaje->materializar();
        alguna = true;
    }
    if (alguna) {
        // The new heights, and a scroll range that allows for them, exist only after this second
        // layout.
        asentar();
        int crecio = 0;
        for (const auto &[fila, antes] : std::as_const(arriba)) {
            if (fila)
                crecio += fila->height() - antes;
        }
        // The text in view stays put: if a row above grows from 80 to 200, a scroll at 1000 goes
        // to 1120.
        if (crecio != 0)
            barra->setValue(valor + crecio);
    }
    m_materializando = false;
}

void ConversacionCV::asentar()
{
    // The layout is run now instead of on a later event, since the callers read positions right
    // after. `heightForWidth` can be -1, and the minimum height then takes over. The content is at
    // least as tall as the viewport, and resizing it makes the scroll area update its range.
    m_columna->activate();
    const int ancho = viewport()->width();
    const int alto
        = std::max(m_contenido->heightForWidth(ancho), m_contenido->minimumSizeHint().height());
    if (m_contenido->size() != QSize(ancho, std::max(alto, viewport()->height())))
        m_contenido->resize(ancho, std::max(alto, viewport()->height()));
}

void ConversacionCV::irA(QWidget *destino, bool centrado, bool animado)
{
    if (!destino)
        return;
    // The destination row may be deleted during an animation; the aim is then the current position
    // and the scroll stands still.
    QPointer<QWidget> hasta(destino);
    // Where the scroll has to stand, from where the rows stand now.
    const auto objetivo = [this, hasta, centrado]() -> int {
        QScrollBar *barra = verticalScrollBar();
        if (!hasta)
            return barra->value();
        const QRect caja(hasta->mapTo(m_contenido, QPoint(0, 0)), hasta->size());
        const int alto = viewport()->height();
        int valor = barra->value();
        // Centring puts the middle of the row at half height: a centre at 1500 in a viewport of
        // 600 gives 1200. Otherwise the scroll moves as little as possible, and not at all for a
        // row in full view. At 1000, a row whose last line is 1999 gives 2000 - 600 = 1400;
        // `bottom` is inclusive, hence the 1 added.
        if (centrado)
            valor = caja.center().y() - alto / 2;
        else if (caja.bottom() >= valor + alto)
            valor = caja.bottom() + 1 - alto;
        else if (caja.top() < valor)
            valor = caja.top();
        // Near either end the wanted value may lie outside the range. Unclamped, it would never
        // equal the bar's value and the rounds below could not settle early.
        return std::clamp(valor, barra->minimum(), barra->maximum());
    };

    // A new jump replaces the one under way. With the old animation gone, rows can be built again.
    if (m_animacion)
        delete m_animacion;
    // A deferred destination is built first, so that the aim uses its real height.
    if (auto *mensaje = qobject_cast<MensajeCV *>(destino))
        mensaje->materializar();
    asentar();
    if (!animado) {
        // The texts built on the way there change where "there" is: a few rounds settle it.
        for (int vuelta = 0; vuelta < 4; ++vuelta) {
            const int valor = objetivo();
            verticalScrollBar()->setValue(valor);
            materializarVisibles();
            // It has settled when the aim after building is still the value set and the correction
            // for rows above has not moved the bar.
            if (objetivo() == valor && verticalScrollBar()->value() == valor)
                break;
        }
        return;
    }
    // The end is read again on every frame: rows laid out meanwhile move it.
    auto *animacion = new QVariantAnimation(this);
    animacion->setDuration(duracionAnimacion);
    animacion->setEasingCurve(QEasingCurve::InOutQuad);
    animacion->setStartValue(0.0);
    animacion->setEndValue(1.0);
    const int desde = verticalScrollBar()->value();
    connect(animacion, &QVariantAnimation::valueChanged, this,
            [this, desde, objetivo](const QVariant &avance) {
                // The start is fixed and the end is not: from 200 towards 1000, half way is 600;
                // if the end has moved to 1200 by then, it is 700.
                const int hasta = objetivo();
                verticalScrollBar()->setValue(
                    desde + int(std::lround((hasta - desde) * avance.toDouble())));
            });
    // At the end it settles where the rows built on the way left the destination; the
    // animation, stopped, deletes itself.
    connect(animacion, &QVariantAnimation::finished, this, [this, hasta, centrado] {
        // Cleared first, because `irA` would otherwise delete the animation while it is still
        // emitting this signal.
        m_animacion.clear();
        irA(hasta, centrado, false);
    });
    // Stored before the start, so that the first step that moves the bar already finds an
    // animation running and builds nothing.
    m_animacion = animacion;
    animacion->start(QAbstractAnimation::DeleteWhenStopped);
}

void ConversacionCV::irACoincidencia()
{
    if (!m_cv || !m_coincidencias)
        return;
    const QStringList coincidencias = m_coincidencias();
    const int indice = m_cv->coincidencia;
    // The index and the list come from different places and may disagree for a moment; an index
    // outside the list is ignored, and so is a key without a row, for which `irA` gets null.
    if (indice < 0 || indice >= coincidencias.size())
        return;
    irA(m_filas.value(coincidencias.at(indice)), true, true);
}
