/*
 * Builds the card for one proposed sheet value and passes its buttons on to the consultant. Both
 * faces, the proposal and the editor, are made once in the constructor; editar and cancelar swap
 * which one is visible, and m_editando holds a text just while the editor is open. Accepting sends
 * m_valor and saving sends m_editando, both through guardar into a free coroutine that saves first
 * and resolves afterwards. Discarding goes straight to the resolution.
 */
#include "CambioFichaCV.h"

#include "EstiloCV.h"
#include "sesion/Corvalis.h"

#include <QHBoxLayout>
#include <QJsonValue>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Sets WindowText for all of the palette's colour groups at once, so the label keeps this colour
// when it is disabled.
void colorear(QLabel &etiqueta, const QColor &color)
{
    QPalette colores = etiqueta.palette();
    colores.setColor(QPalette::WindowText, color);
    etiqueta.setPalette(colores);
}

// A row of buttons at the trailing edge, 12 apart.
QWidget *filaDeBotones(const QString &nombre, std::initializer_list<QWidget *> botones)
{
    auto *fila = new QWidget;
    fila->setObjectName(nombre);
    fila->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *disposicion = new QHBoxLayout(fila);
    disposicion->setContentsMargins(0, 0, 0, 0);
    disposicion->setSpacing(12);
    disposicion->addStretch();
    for (QWidget *boton : botones)
        disposicion->addWidget(boton, 0, Qt::AlignVCenter);
    return fila;
}

// The save and then the resolution, on their own: the card may be gone by the time the service
// answers (a reload, the proposal resolved from another card).
QCoro::Task<> guardarYResolver(QPointer<Corvalis> cv, QJsonObject mensaje, QString campo,
                               QString valor)
{
    // The parameters are taken by value, so the coroutine's frame owns its copies across both
    // waits; a reference into the card would dangle once the card is deleted.
    if (!cv)
        co_return;
    const bool guardado = co_await cv->guardarFicha(campo, valor);
    // A false result stops here, which leaves the proposal unresolved and open to another try. The
    // pointer is tested again because the consultant can be destroyed while the save is awaited.
    if (!guardado || !cv)
        co_return;
    co_await cv->resolver(mensaje, u"ficha."_s + campo);
}

} // namespace

CambioFichaCV::CambioFichaCV(Corvalis &cv, const QJsonObject &mensaje, const QString &campo,
                             const QString &valor, QWidget *padre)
    : TarjetaCV(EstiloCV::gris200, Qt::white, padre)
    , m_cv(&cv)
    , m_mensaje(mensaje)
    , m_campo(campo)
    , m_valor(valor)
{
    setObjectName(u"ficha."_s + campo);
    auto *contenido = new QWidget;
    contenido->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *columna = new QVBoxLayout(contenido);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(6);
    agregar(contenido);

    // 1. The heading.
    m_encabezado = new QLabel;
    m_encabezado->setObjectName(u"encabezado"_s);
    m_encabezado->setTextFormat(Qt::PlainText);
    m_encabezado->setWordWrap(true);
    colorear(*m_encabezado, EstiloCV::gris500);
    columna->addWidget(m_encabezado);

    // 2. The proposal and its three buttons.
    m_propuesta = new QWidget;
    m_propuesta->setObjectName(u"propuesta"_s);
    auto *propuesta = new QVBoxLayout(m_propuesta);
    propuesta->setContentsMargins(0, 0, 0, 0);
    propuesta->setSpacing(6);
    auto *texto = new QLabel(valor);
    texto->setObjectName(u"valor"_s);
    texto->setTextFormat(Qt::PlainText);
    texto->setWordWrap(true);
    texto->setTextInteractionFlags(Qt::TextSelectableByMouse);
    texto->setFont(EstiloCV::sistema(13));
    colorear(*texto, EstiloCV::gris800);
    propuesta->addWidget(texto);
    auto *descartar = new BotonTexto(tr("Descartar"), EstiloCV::gris500);
    descartar->setObjectName(u"descartar"_s);
    auto *editar = new BotonTexto(tr("Editar"), EstiloCV::gris600);
    editar->setObjectName(u"editar"_s);
    auto *aceptar = new BotonAmbar(tr("Aceptar"));
    aceptar->setObjectName(u"aceptar"_s);
    propuesta->addWidget(filaDeBotones(u"botonesPropuesta"_s, {descartar, editar, aceptar}));
    columna->addWidget(m_propuesta);

    // 3. The edit, hidden until "Editar".
    m_editor = new QWidget;
    m_editor->setObjectName(u"editor"_s);
    auto *edicion = new QVBoxLayout(m_editor);
    edicion->setContentsMargins(0, 0, 0, 0);
    edicion->setSpacing(6);
    m_edicion = new QPlainTextEdit;
    m_edicion->setObjectName(u"edicion"_s);
    m_edicion->setFont(EstiloCV::sistema(13));
    m_edicion->setTabChangesFocus(true);
    // Typing keeps m_editando in step with the field. The height is refreshed in any case, also
    // while the card itself fills the field.
    connect(m_edicion, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_poniendo && m_editando)
            m_editando = m_edicion->toPlainText();
        ajustarAlto();
    });
    edicion->addWidget(m_edicion);
    auto *cancelar = new BotonTexto(tr("Cancelar"), EstiloCV::gris500);
    cancelar->setObjectName(u"cancelar"_s);
    auto *guardarEdicion = new BotonAmbar(tr("Guardar en la ficha"));
    guardarEdicion->setObjectName(u"guardar"_s);
    edicion->addWidget(filaDeBotones(u"botonesEdicion"_s, {cancelar, guardarEdicion}));
    m_editor->hide();
    columna->addWidget(m_editor);

    QPointer<Corvalis> consultor = m_cv;
    const QJsonObject propio = m_mensaje;
    const QString clave = u"ficha."_s + campo;
    connect(descartar, &QAbstractButton::clicked, this, [consultor, propio, clave] {
        if (consultor)
            consultor->resolver(propio, clave);
    });
    connect(editar, &QAbstractButton::clicked, this, &CambioFichaCV::editar);
    connect(aceptar, &QAbstractButton::clicked, this, [this] { guardar(m_valor); });
    connect(cancelar, &QAbstractButton::clicked, this, &CambioFichaCV::cancelar);
    connect(guardarEdicion, &QAbstractButton::clicked, this, [this] {
        if (m_editando)
            guardar(*m_editando);
    });

    // The heading is read from the consultant's sheet, so it is set again on each cvCambiado; the
    // call below gives the first one.
    connect(&cv, &Corvalis::cvCambiado, this, &CambioFichaCV::rotular);
    rotular();
    ajustarAlto();
}

QString CambioFichaCV::etiqueta(const QJsonObject &ficha, const QString &campo)
{
    // A missing or malformed "campos" turns into an empty object, and a key it lacks into an
    // undefined value, so both end in the fallback. With "tono" labelled "Tono general", "tono"
    // gives that label and an unlisted "epoca" gives "epoca".
    const QJsonValue rotulo = ficha.value(u"campos").toObject().value(campo);
    return rotulo.isString() ? rotulo.toString() : campo;
}

void CambioFichaCV::rotular()
{
    if (!m_cv)
        return;
    m_encabezado->setText(tr("Para la ficha · %1").arg(etiqueta(m_cv->ficha(), m_campo)));
}

void CambioFichaCV::editar()
{
    // The field opens with the proposed value.
    m_editando = m_valor;
    // setPlainText emits textChanged; the flag keeps that from replacing m_editando with the
    // field's own reading of the value, so an edit saved untouched sends exactly m_valor.
    m_poniendo = true;
    m_edicion->setPlainText(m_valor);
    m_poniendo = false;
    m_edicion->moveCursor(QTextCursor::End);
    m_propuesta->hide();
    m_editor->show();
    m_edicion->setFocus();
}

void CambioFichaCV::cancelar()
{
    // An empty m_editando is what marks the card as showing the proposal. The typed text is lost:
    // editar fills the field from m_valor again.
    m_editando.reset();
    m_editor->hide();
    m_propuesta->show();
}

void CambioFichaCV::ajustarAlto()
{
    // From 3 lines to 8 as the text asks, then it scrolls.
    const int linea = m_edicion->fontMetrics().lineSpacing();
    // Lines on screen are counted, not paragraphs: a block wrapped in three adds 3. A block not
    // laid out yet reports 0 lines and counts as 1.
    int lineas = 0;
    for (QTextBlock bloque = m_edicion->document()->begin(); bloque.isValid();
         bloque = bloque.next())
        lineas += std::max(1, bloque.layout() ? bloque.layout()->lineCount() : 1);
    // The frame and the document margin are added above and below. With 16-pixel lines, a frame of
    // 1 and a margin of 4, margen is 10: 1 line gives 3 * 16 + 10 = 58, 5 lines give 90 and 12
    // lines give 8 * 16 + 10 = 138.
    const int margen = 2 * (m_edicion->frameWidth() + int(m_edicion->document()->documentMargin()));
    m_edicion->setFixedHeight(std::clamp(lineas, lineasMinimas, lineasMaximas) * linea + margen);
}

void CambioFichaCV::guardar(const QString &valor)
{
    // The card stays as it is: on success the proposal is resolved and the extras take the card
    // away; on failure the save's alert says so and the writer can try again.
    guardarYResolver(m_cv, m_mensaje, m_campo, valor);
}
