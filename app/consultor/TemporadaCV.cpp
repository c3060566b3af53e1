/*
 * Builds the season card's widgets from a JSON record and the consultant's note states, rebuilding
 * the rows only when needed. The constructor, `ponerTemporada`, the panel action's toggle and the
 * consultant's signal about notes all end in `actualizar`. That refreshes the header's labels,
 * drops the body when the action is off, and otherwise compares `firma` with the last one before
 * `armarCuerpo` empties and refills the column. Buttons don't change the card themselves: they
 * toggle the action or call the consultant, and the card redraws when a signal comes back.
 */
#include "TemporadaCV.h"

#include "ComponentesCV.h"
#include "ControlCorvalis.h"
#include "DiagnosticoCV.h"
#include "EstiloCV.h"
#include "TextoCV.h"
#include "sesion/Corvalis.h"
#include "ventana/AccionesEditor.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A missing key, a null or a number reads as empty text: 3 gives "", not "3". Callers can test
// `isEmpty()` without checking the JSON type first.
QString textoDe(const QJsonValue &valor)
{
    return valor.isString() ? valor.toString() : QString();
}

// The whole header is one button: its labels let the clicks through to it.
class CabeceraTemporada : public QAbstractButton
{
public:
    CabeceraTemporada(QLabel *titulo, QLabel *verOcultar)
    {
        setObjectName(u"cabecera"_s);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        auto *fila = new QHBoxLayout(this);
        fila->setContentsMargins(0, 0, 0, 0);
        fila->setSpacing(8);
        // Without this a click on either text would land on the label and not on the button
        // beneath it.
        for (QLabel *parte : {titulo, verOcultar})
            parte->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The title takes all the spare width, which keeps the other label at the trailing edge.
        fila->addWidget(titulo, 1, Qt::AlignVCenter);
        fila->addWidget(verOcultar, 0, Qt::AlignVCenter);
    }

protected:
    // A plain button: its labels are all it shows, pressed or not.
    void paintEvent(QPaintEvent *) override { }
};

// One finding on white, outlined in the palest violet.
class FilaHallazgo : public QWidget
{
public:
    FilaHallazgo()
    {
        setObjectName(u"hallazgo"_s);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter pintor(this);
        pintor.setRenderHint(QPainter::Antialiasing);
        pintor.setPen(QPen(TemporadaCV::violeta50, 1));
        pintor.setBrush(Qt::white);
        // A pen 1 wide is centred on its path, so the path goes in by half: in a row 200 wide it
        // runs from 0.5 to 199.5 and the stroke covers 0 to 200. On the bare rectangle the outer
        // half of the outline would be clipped.
        pintor.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    }
};

// "Agregar como nota": white on a violet capsule.
class BotonNota : public QAbstractButton
{
public:
    BotonNota()
    {
        setObjectName(u"agregarNota"_s);
        setText(TemporadaCV::tr("Agregar como nota"));
        setFont(EstiloCV::sistema(12, QFont::DemiBold));
        setCursor(Qt::PointingHandCursor);
    }

    // The text's size plus `relleno`: a text of 100 by 15 asks for 120 by 19. `paintEvent` takes
    // the same margins off again, so the two must keep using the one constant.
    QSize sizeHint() const override
    {
        const QFontMetrics medidas(font());
        return QSize(medidas.horizontalAdvance(text()), medidas.height()).grownBy(relleno);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter pintor(this);
        pintor.setRenderHint(QPainter::Antialiasing);
        pintor.setPen(Qt::NoPen);
        pintor.setBrush(TemporadaCV::violeta600);
        // Half the height as radius makes the ends full semicircles at whatever height the layout
        // gives.
        const qreal radio = height() / 2.0;
        pintor.drawRoundedRect(QRectF(rect()), radio, radio);
        pintor.setPen(Qt::white);
        pintor.setFont(font());
        pintor.drawText(rect().marginsRemoved(relleno), Qt::AlignCenter, text());
    }

private:
    static constexpr QMargins relleno {10, 2, 10, 2};
};

// The texts of a list; anything else in it is left out.
QStringList textosDe(const QJsonValue &valor)
{
    // `["A", 7, "B"]` gives A and B; a value that is no array gives an empty list, since `toArray`
    // is then empty.
    QStringList lista;
    for (const QJsonValue &uno : valor.toArray()) {
        if (uno.isString())
            lista.append(uno.toString());
    }
    return lista;
}

// The footer: writing them all at the leading edge, the whole diagnosis at the trailing one, on
// one line while both fit and on two when they do not (the panel's width is fixed in points, and
// the two labels together may not fit in it).
class PieTemporada : public QWidget
{
public:
    // Either button may be null, and the rest of the class allows for it. Those given become
    // children of the footer, which places them by hand in `resizeEvent` because it has no layout.
    PieTemporada(QAbstractButton *todas, QAbstractButton *completo)
        : m_todas(todas)
        , m_completo(completo)
    {
        setObjectName(u"pie"_s);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        for (QAbstractButton *boton : {m_todas, m_completo}) {
            if (boton)
                boton->setParent(this);
        }
    }

    // The enclosing layout asks `heightForWidth` only if this is true; otherwise the second line
    // would get no room when the buttons are stacked.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int ancho) const override
    {
        const QSize todas = tamano(m_todas);
        const QSize completo = tamano(m_completo);
        // With buttons 150 and 160 wide and 16 tall, one line needs 150 + 8 + 160 = 318. A width
        // of 320 gives a height of 16, and 300 gives 16 + 8 + 16 = 40.
        if (cabenEnUna(ancho))
            return std::max(todas.height(), completo.height());
        return todas.height() + separacion + completo.height();
    }
    QSize sizeHint() const override
    {
        const int ancho = tamano(m_todas).width() + separacion + tamano(m_completo).width();
        return {ancho, heightForWidth(ancho)};
    }
    QSize minimumSizeHint() const override
    {
        // The narrowest useful footer is the stacked one, so the wider button alone decides the
        // width.
        const int ancho = std::max(tamano(m_todas).width(), tamano(m_completo).width());
        return {ancho, heightForWidth(ancho)};
    }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        const QSize todas = tamano(m_todas);
        const QSize completo = tamano(m_completo);
        if (m_todas)
            m_todas->setGeometry(QRect(QPoint(0, 0), todas));
        if (!m_completo)
            return;
        // Uses the same test as `heightForWidth`, so the buttons fall inside the height that was
        // asked for. In the example of 300, the second goes to x = 300 - 160 = 140 and y = 16 + 8
        // = 24; alone it stays on the first line, still at the trailing edge.
        const int arriba = m_todas && !cabenEnUna(width()) ? todas.height() + separacion : 0;
        m_completo->setGeometry(QRect(QPoint(width() - completo.width(), arriba), completo));
    }

private:
    static constexpr int separacion = 8;

    static QSize tamano(const QAbstractButton *boton)
    {
        return boton ? boton->sizeHint() : QSize(0, 0);
    }
    bool cabenEnUna(int ancho) const
    {
        // A missing button leaves nothing to wrap, so one line is enough at any width.
        return !m_todas || !m_completo
            || tamano(m_todas).width() + separacion + tamano(m_completo).width() <= ancho;
    }

    QAbstractButton *m_todas;
    QAbstractButton *m_completo;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// CuerpoTemporada

namespace {

// The body's rows, top to bottom, 8 apart.
QWidget *interiorCuerpo()
{
    // Returned without a parent; the scroll area it is handed to takes it. The layout must stay a
    // `QVBoxLayout`, because the `CuerpoTemporada` constructor casts it to that type unchecked.
    auto *interior = new QWidget;
    auto *columna = new QVBoxLayout(interior);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(8);
    columna->setAlignment(Qt::AlignTop);
    return interior;
}

} // namespace

// The base is built before `m_columna`, so `widget()` already returns the interior when its layout
// is read.
CuerpoTemporada::CuerpoTemporada(QWidget *padre)
    : AreaHastaAlto(altoMaximo, interiorCuerpo(), padre)
    , m_columna(static_cast<QVBoxLayout *>(widget()->layout()))
{ }

void CuerpoTemporada::vaciar()
{
    // `takeAt` hands over the item but not its widget, so each is disposed of separately: the item
    // at once, the widget later. It returns null once the column is empty, which ends the loop.
    while (QLayoutItem *item = m_columna->takeAt(0)) {
        if (QWidget *fila = item->widget()) {
            fila->hide();
            fila->setParent(nullptr);
            fila->deleteLater();
        }
        delete item;
    }
}

// ---------------------------------------------------------------------------------------------
// TemporadaCV

TemporadaCV::TemporadaCV(Corvalis &cv, const QJsonObject &t, AccionesEditor &acciones,
                         QWidget *padre)
    : QWidget(padre)
    , m_cv(&cv)
    , m_accion(&acciones.panel(ControlCorvalis::temporada))
    , m_t(t)
{
    setObjectName(u"temporadaCV"_s);
    setFont(EstiloCV::sistema(12));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(12, 8, 12, 8);
    columna->setSpacing(8);

    m_titulo = etiquetaCV(QString(), EstiloCV::sistema(12, QFont::DemiBold), violeta950);
    m_titulo->setObjectName(u"titulo"_s);
    m_verOcultar = etiquetaCV(QString(), EstiloCV::sistema(12), violeta600);
    m_verOcultar->setObjectName(u"verOcultar"_s);
    m_verOcultar->setWordWrap(false);
    m_cabecera = new CabeceraTemporada(m_titulo, m_verOcultar);
    // The click only toggles the action; the card opens or closes through `toggled`, the same path
    // as when the action is switched elsewhere.
    connect(m_cabecera, &QAbstractButton::clicked, this, [this] {
        if (m_accion)
            m_accion->toggle();
    });
    columna->addWidget(m_cabecera);

    connect(m_accion, &QAction::toggled, this, &TemporadaCV::actualizar);
    connect(&cv, &Corvalis::notasTemporadaCambiadas, this, &TemporadaCV::actualizar);
    // Last on purpose: it writes to both labels, and the card may start open if the action is
    // already checked.
    actualizar();
}

void TemporadaCV::ponerTemporada(const QJsonObject &t)
{
    m_t = t;
    actualizar();
}

QString TemporadaCV::titulo(const QJsonObject &t, qsizetype hallazgos)
{
    const QString nombre = textoDe(t.value(u"temporada"));
    if (hallazgos == 0)
        return tr("✨ Diagnóstico de la %1: sin hallazgos en este episodio").arg(nombre);
    if (hallazgos == 1)
        return tr("✨ Diagnóstico de la %1: 1 hallazgo en este episodio").arg(nombre);
    // Both values go in with a single `arg` call, so a season name that contains "%2" is left as
    // it is. "Temporada 2" with 3 findings reads "Diagnóstico de la Temporada 2: 3 hallazgos en
    // este episodio".
    return tr("✨ Diagnóstico de la %1: %2 hallazgos en este episodio")
        .arg(nombre, QString::number(hallazgos));
}

QString TemporadaCV::fuerza(const QJsonValue &gancho)
{
    const QString cual = textoDe(gancho);
    // The record's keys carry no accent ("debil"), while the labels do.
    if (cual == u"fuerte")
        return tr("gancho fuerte");
    if (cual == u"medio")
        return tr("gancho medio");
    if (cual == u"debil")
        return tr("gancho débil");
    if (cual == u"ninguno")
        return tr("sin gancho");
    return {};
}

QString TemporadaCV::tipo(const QJsonValue &tipo)
{
    if (!tipo.isString())
        return {};
    const QString clave = tipo.toString();
    const QHash<QString, QString> &tipos = HallazgoCV::tipos();
    if (const auto conocido = tipos.constFind(clave); conocido != tipos.cend())
        return *conocido;
    // A type the table does not list may still have a translation of its own.
    return QCoreApplication::translate("TemporadaCV", clave.toUtf8().constData());
}

// Joins the record with one state per finding, in order: one already written, one that can be and
// one that can't give `["ya","puede",""]`. Whatever else the rows come to depend on must be added
// here, or they will go stale when it changes.
QString TemporadaCV::firma() const
{
    QJsonArray notas;
    for (const QJsonObject &h : m_cv->hallazgosTemporada()) {
        const bool ya = m_cv->notasTemporada.value().ya.contains(Corvalis::claveTemporada(h));
        notas.append(ya ? u"ya"_s : m_cv->puedeSerNota(h) ? u"puede"_s : QString());
    }
    const QJsonObject todo {{u"t"_s, m_t}, {u"notas"_s, notas}};
    return QString::fromUtf8(QJsonDocument(todo).toJson(QJsonDocument::Compact));
}

void TemporadaCV::actualizar()
{
    // The consultant may be destroyed before the card; the guarded pointer is then null and the
    // card keeps its last look.
    if (!m_cv)
        return;
    m_titulo->setText(titulo(m_t, m_cv->hallazgosTemporada().size()));
    const bool abierta = m_accion && m_accion->isChecked();
    m_verOcultar->setText(abierta ? tr("Ocultar") : tr("Ver"));
    if (!abierta) {
        if (m_cuerpo) {
            m_cuerpo->hide();
            m_cuerpo->setParent(nullptr);
            m_cuerpo->deleteLater();
            m_cuerpo = nullptr;
        }
        // A reopened card starts with an empty body. `firma` never returns empty text, so clearing
        // this guarantees that the next comparison differs and the rows are built.
        m_firma.clear();
        return;
    }
    if (!m_cuerpo) {
        m_cuerpo = new CuerpoTemporada;
        m_cuerpo->setObjectName(u"cuerpo"_s);
        layout()->addWidget(m_cuerpo);
        m_cuerpo->show();
    }
    // Every load of the record comes here: the rows are made again only when they change.
    const QString nueva = firma();
    if (nueva == m_firma)
        return;
    m_firma = nueva;
    armarCuerpo();
}

void TemporadaCV::armarCuerpo()
{
    // A finding written as a note redraws the rows: the reader stays where they were.
    const int desplazado = m_cuerpo->verticalScrollBar()->value();
    m_cuerpo->vaciar();
    QVBoxLayout *columna = m_cuerpo->columna();
    if (const QJsonValue gancho = m_t.value(u"gancho"); gancho.isObject())
        columna->addWidget(lineaCierre(gancho.toObject()));
    for (const QJsonObject &h : m_cv->hallazgosTemporada())
        columna->addWidget(hallazgo(h));
    columna->addWidget(pie());
    // Shows the new rows at once, as the body may already be visible. Every item in the column
    // must be a widget: a spacer or nested layout would give a null `widget()` here.
    for (int i = 0; i < columna->count(); ++i)
        columna->itemAt(i)->widget()->show();
    if (desplazado > 0) {
        QPointer<CuerpoTemporada> cuerpo(m_cuerpo);
        // Waits for the next pass of the event loop, when the new rows have been laid out and the
        // scroll range has grown back; set now, the value could be cut to a range that is too
        // short. If the rows are now fewer, `setValue` stops at the new end.
        QTimer::singleShot(0, m_cuerpo, [cuerpo, desplazado] {
            if (cuerpo)
                cuerpo->verticalScrollBar()->setValue(desplazado);
        });
    }
}

QWidget *TemporadaCV::lineaCierre(const QJsonObject &gancho) const
{
    // "Cierre:" in semibold, then the strength's label and the description, spaces kept.
    auto *linea = etiquetaCV(QString(), EstiloCV::sistema(12), violeta800);
    linea->setObjectName(u"cierre"_s);
    linea->setTextFormat(Qt::RichText);
    // The label reads HTML, so each text is escaped or a "<" in a description would be taken as a
    // tag. With `debil` and "La puerta se cierra" it reads "Cierre: gancho débil. La puerta se
    // cierra".
    linea->setText(u"<span style=\"white-space:pre-wrap\"><span style=\"font-weight:600\">%1</span>"
                   u" %2. %3</span>"_s.arg(tr("Cierre:").toHtmlEscaped(),
                                           fuerza(gancho.value(u"gancho")).toHtmlEscaped(),
                                           textoDe(gancho.value(u"cierre")).toHtmlEscaped()));
    return linea;
}

QWidget *TemporadaCV::pie()
{
    const QList<QJsonObject> hallazgos = m_cv->hallazgosTemporada();
    const auto pueden
        = std::count_if(hallazgos.cbegin(), hallazgos.cend(),
                        [this](const QJsonObject &h) { return m_cv->puedeSerNota(h); });
    QPointer<Corvalis> consultor(m_cv);
    BotonTexto *todas = nullptr;
    // With a single candidate its own row's button does the same, so the joint one appears from
    // two up.
    if (pueden >= 2) {
        todas = new BotonTexto(tr("Agregar todas como notas"), violeta800);
        // The click handler holds its own copy of the findings, taken when the footer was drawn; a
        // changed record alters `firma` and brings a new footer with a new list.
        todas->setObjectName(u"agregarTodas"_s);
        // All of them: the core leaves out those already written and those without a scene.
        connect(todas, &QAbstractButton::clicked, this, [consultor, hallazgos] {
            if (consultor)
                consultor->notasDeTemporada(hallazgos);
        });
    }
    BotonTexto *completo = nullptr;
    if (const QJsonValue url = m_t.value(u"url"); url.isString()) {
        completo = new BotonTexto(tr("Ver el diagnóstico completo"), violeta600);
        completo->setObjectName(u"verCompleto"_s);
        connect(completo, &QAbstractButton::clicked, this, [url] { Corvalis::abrirEnLaWeb(url); });
    }
    // With neither button the footer still goes in the column, with no height.
    return new PieTemporada(todas, completo);
}

// Returns a row without a parent, which the caller must put in a layout. Its handlers hold a
// guarded pointer to the consultant and copies of the data, never references to `h`, which is gone
// by the time of a click.
QWidget *TemporadaCV::hallazgo(const QJsonObject &h)
{
    auto *fila = new FilaHallazgo;
    auto *columna = new QVBoxLayout(fila);
    columna->setContentsMargins(10, 8, 10, 8);
    columna->setSpacing(3);
    QPointer<Corvalis> consultor(m_cv);

    // Severity, type, the other episodes and the scenes.
    auto *cabeza = new QWidget;
    auto *arriba = new QHBoxLayout(cabeza);
    arriba->setContentsMargins(0, 0, 0, 0);
    arriba->setSpacing(6);
    auto *severidad = new PuntoCV(HallazgoCV::colorSeveridad(h.value(u"severidad")), 8);
    severidad->setObjectName(u"severidad"_s);
    arriba->addWidget(severidad, 0, Qt::AlignVCenter);
    if (const QString cual = tipo(h.value(u"tipo")); !cual.isEmpty()) {
        auto *etiquetaTipo = etiquetaCV(cual, EstiloCV::sistema(11), EstiloCV::gris500);
        etiquetaTipo->setObjectName(u"tipo"_s);
        etiquetaTipo->setWordWrap(false);
        arriba->addWidget(etiquetaTipo, 0, Qt::AlignVCenter);
    }
    if (const QStringList otros = textosDe(h.value(u"otros")); !otros.isEmpty()) {
        auto *tambien = etiquetaCV(tr("· también en %1").arg(otros.join(u", "_s)),
                                   EstiloCV::sistema(11), EstiloCV::gris500);
        tambien->setObjectName(u"otros"_s);
        arriba->addWidget(tambien, 0, Qt::AlignVCenter);
    }
    for (const QJsonValue &valor : h.value(u"escenas").toArray()) {
        if (!valor.isObject())
            continue;
        const QJsonObject escena = valor.toObject();
        const QString id = textoDe(escena.value(u"id"));
        arriba->addWidget(new PastillaEscena(HallazgoCV::numeroEscena(escena.value(u"n")),
                                             [consultor, id] {
                                                 // Both the consultant and its window are checked at
                                                 // click time, as either may be missing by then.
                                                 if (consultor && consultor->ventana())
                                                     consultor->ventana()->ir(id);
                                             }),
                          0, Qt::AlignVCenter);
    }
    // Takes the spare width so that the dot, labels and scene pills stay together at the leading
    // edge.
    arriba->addStretch(1);
    columna->addWidget(cabeza);

    // Title, explanation and question.
    auto *titulo = etiquetaCV(textoDe(h.value(u"titulo")), EstiloCV::sistema(12, QFont::Medium),
                              EstiloCV::gris900);
    titulo->setObjectName(u"titulo"_s);
    columna->addWidget(titulo);
    columna->addWidget(new TextoCV(textoDe(h.value(u"explicacion")), false));
    if (const QString pregunta = textoDe(h.value(u"pregunta")); !pregunta.isEmpty()) {
        auto *linea = etiquetaCV(pregunta, EstiloCV::sistema(12), violeta800);
        linea->setObjectName(u"pregunta"_s);
        columna->addWidget(linea);
    }

    // Whether it is a note already, or can become one.
    auto *estado = new QHBoxLayout;
    estado->setContentsMargins(0, 0, 0, 0);
    estado->addStretch(1);
    // Being a note already wins over being able to become one, the same order as in `firma`. A
    // finding that is neither gets no label and no button.
    if (m_cv->notasTemporada.value().ya.contains(Corvalis::claveTemporada(h))) {
        auto *ya = etiquetaCV(tr("Ya es nota"), EstiloCV::sistema(11, QFont::Medium), verdeNota);
        ya->setObjectName(u"yaEsNota"_s);
        ya->setWordWrap(false);
        estado->addWidget(ya, 0, Qt::AlignVCenter);
    } else if (m_cv->puedeSerNota(h)) {
        auto *agregar = new BotonNota;
        connect(agregar, &QAbstractButton::clicked, this, [consultor, h] {
            if (consultor)
                consultor->notasDeTemporada({h});
        });
        estado->addWidget(agregar, 0, Qt::AlignVCenter);
    }
    columna->addLayout(estado);
    return fila;
}

void TemporadaCV::paintEvent(QPaintEvent *)
{
    QPainter pintor(this);
    pintor.setRenderHint(QPainter::Antialiasing);
    // Works on a copy, as the shared colour is constant. Only the fill is translucent; the outline
    // stays opaque.
    QColor fondo = violeta50;
    fondo.setAlphaF(0.7f);
    pintor.setPen(QPen(violeta200, 1));
    pintor.setBrush(fondo);
    pintor.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
}
