/*
 * Builds the conversation's analysis entries from JSON records: an analysis under way, one that
 * failed, and a finished diagnosis with a card for each finding. The three timeline widgets share
 * one pattern: construir empties the column and lays it out afresh from the stored record, while
 * actualizar takes a newer record and skips that work when nothing shown has changed. The
 * diagnosis decides this by comparing a serialised signature, and restyles its texts in place when
 * only the search differs. Clicks are passed on to Corvalis, its window or a shared action through
 * guarded pointers, and the records themselves are not edited here.
 */
#include "DiagnosticoCV.h"

#include "ControlCorvalis.h"
#include "ConversacionCV.h"
#include "EstiloCV.h"
#include "MensajeCV.h"
#include "TextoCV.h"
#include "plataforma/Iconos.h"
#include "sesion/Corvalis.h"
#include "ventana/AccionesEditor.h"

#include <QAction>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Anything but a JSON string reads as empty, so a missing field, a null or a number in the record
// becomes blank text instead of an error.
QString textoDe(const QJsonValue &valor)
{
    return valor.isString() ? valor.toString() : QString();
}

// A whole number of the record: a fraction loses its part; anything but a number is 0.
qint64 enteroDe(const QJsonValue &valor)
{
    // A numeric text such as "3" is not a JSON number either, so it counts as 0.
    if (!valor.isDouble())
        return 0;
    // Truncation goes toward zero: 3.9 gives 3 and -1.7 gives -1.
    const double numero = std::trunc(valor.toDouble());
    // Converting a double that does not fit into an integer is undefined in C++, so infinities and
    // magnitudes above 2^53, where doubles stop holding every whole number, are turned into 0
    // before the cast.
    if (!std::isfinite(numero) || std::abs(numero) > 9007199254740992.0)
        return 0;
    return qint64(numero);
}

// The writer's bubble with the request, at the trailing edge.
QWidget *burbujaDelPedido(const QJsonValue &alcance)
{
    // The row starts without a parent. The caller has to add it to a layout, which makes the
    // layout's widget its owner.
    auto *fila = new QWidget;
    auto *disposicion = new QHBoxLayout(fila);
    disposicion->setContentsMargins(0, 0, 0, 0);
    // The stretch takes the free width ahead of the bubble and so pushes it to the trailing edge.
    disposicion->addStretch(1);
    disposicion->addWidget(new BurbujaUsuario(ConversacionCV::pedido(alcance), std::nullopt));
    return fila;
}

// Shows what was just laid into `columna` now rather than on the next turn, so that a scroll
// right after this finds it laid out.
void mostrarDentro(QLayout *columna)
{
    // Only direct widgets need the call, since their own children appear with them. Call this
    // after addWidget: a widget shown before it has a parent would open as a separate window.
    for (int i = 0; i < columna->count(); ++i) {
        if (QWidget *hijo = columna->itemAt(i)->widget())
            hijo->show();
    }
}

// "por revisar" on its light-blue capsule.
class PorRevisar : public QLabel
{
public:
    PorRevisar()
        : QLabel(HallazgoCV::tr("por revisar"))
    {
        setObjectName(u"porRevisar"_s);
        setFont(EstiloCV::sistema(10));
        // The side margins keep the text clear of the capsule's rounded ends and count towards the
        // label's size hint.
        setContentsMargins(5, 0, 5, 0);
        QPalette colores = palette();
        colores.setColor(QPalette::WindowText, QColor(7, 89, 133));
        setPalette(colores);
    }

protected:
    void paintEvent(QPaintEvent *evento) override
    {
        {
            // The inner block ends this painter before QLabel paints the text, because two
            // painters may not be active on one widget at the same time. The order also puts the
            // capsule behind the text.
            QPainter pintor(this);
            pintor.setRenderHint(QPainter::Antialiasing);
            pintor.setPen(Qt::NoPen);
            pintor.setBrush(QColor(224, 242, 254));
            // Half the height as radius makes each end a semicircle: a label 14 pixels high gets a
            // radius of 7.
            const qreal radio = height() / 2.0;
            pintor.drawRoundedRect(QRectF(rect()), radio, radio);
        }
        QLabel::paintEvent(evento);
    }
};

} // namespace

// ---------------------------------------------------------------------------------------------
// AnalizandoCV

AnalizandoCV::AnalizandoCV(const QJsonObject &e, QWidget *padre)
    : QWidget(padre)
    , m_e(e)
{
    setObjectName(u"analizandoCV"_s);
    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(16);
    construir();
}

// Joins an optional author prefix to the phase. With "autor" Ana, "fase" leyendo, "hechos" 3 and
// "total" 12 it gives "Ana: Leyendo las escenas (3 de 12)…"; the writer's own analysis gives the
// same line without "Ana: ".
QString AnalizandoCV::fase(const QJsonObject &e)
{
    QString prefijo;
    // Only a literal true counts as the writer's own. A record without "mio" is treated as someone
    // else's and gets a prefix, "Alguien" when it has no author text.
    if (e.value(u"mio") != QJsonValue(true)) {
        const QJsonValue autor = e.value(u"autor");
        prefijo = (autor.isString() ? autor.toString() : tr("Alguien")) + u": "_s;
    }
    const qint64 hechos = enteroDe(e.value(u"hechos"));
    const qint64 total = enteroDe(e.value(u"total"));
    if (e.value(u"fase") == QJsonValue(u"leyendo"_s)) {
        // Without a usable total the counts are left out, so the line does not read "0 de 0". The
        // prefix is joined after the numbers are filled in, so a percent sign in an author's name
        // is not taken for a placeholder.
        if (total >= 1)
            return prefijo + tr("Leyendo las escenas (%1 de %2)…").arg(hechos).arg(total);
        return prefijo + tr("Leyendo las escenas…");
    }
    // Any other phase, or none at all, gets this general line.
    return prefijo + tr("Analizando el guion…");
}

// Serves both the first layout and every later one, so it has to begin by emptying the column.
void AnalizandoCV::construir()
{
    QLayout *columna = layout();
    // takeAt hands the item over to the caller, and deleting a layout item does not delete its
    // widget. Both must go, or the old widgets would stay on screen under the new ones.
    while (QLayoutItem *item = columna->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    columna->addWidget(burbujaDelPedido(m_e.value(u"alcance")));
    auto *fila = new QWidget;
    auto *disposicion = new QHBoxLayout(fila);
    disposicion->setContentsMargins(0, 0, 0, 0);
    disposicion->setSpacing(8);
    disposicion->addWidget(new Pensando, 0, Qt::AlignVCenter);
    auto *texto = etiquetaCV(fase(m_e), EstiloCV::sistema(12), EstiloCV::gris500);
    texto->setObjectName(u"fase"_s);
    disposicion->addWidget(texto, 1, Qt::AlignVCenter);
    columna->addWidget(fila);
    mostrarDentro(columna);
}

void AnalizandoCV::actualizar(const QJsonObject &e)
{
    // An equal record keeps the current widgets, so the thinking dots are not recreated by updates
    // that change nothing.
    if (e == m_e)
        return;
    m_e = e;
    construir();
}

// ---------------------------------------------------------------------------------------------
// AnalisisFallidoCV

AnalisisFallidoCV::AnalisisFallidoCV(Corvalis &cv, const QJsonObject &e, QWidget *padre)
    : QWidget(padre)
    , m_cv(&cv)
    , m_e(e)
{
    setObjectName(u"fallo"_s);
    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(16);
    // The connection is made once here and not in construir, which runs again for each new record
    // and would add a duplicate every time. Signals reach habilitar only after the constructor has
    // set m_pedir.
    connect(&cv, &Corvalis::enviandoCambiado, this, &AnalisisFallidoCV::habilitar);
    construir();
}

void AnalisisFallidoCV::construir()
{
    QLayout *columna = layout();
    while (QLayoutItem *item = columna->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QJsonValue alcance = m_e.value(u"alcance");
    columna->addWidget(burbujaDelPedido(alcance));
    const QJsonValue mensaje = m_e.value(u"mensaje");
    // A failure without a text reason still gets its card, with an empty message.
    columna->addWidget(new ErrorCV(mensaje.isString() ? mensaje.toString() : QString()));

    // The request the bubble shows: any scope but the changed scenes reads as the whole script.
    const QString otraVez = alcance == QJsonValue(u"cambiadas"_s) ? u"cambiadas"_s : u"completo"_s;
    auto *boton = new BotonTexto(tr("Volver a pedirlo"), EstiloCV::ambar700);
    boton->setObjectName(u"pedirOtraVez"_s);
    // The click handler holds its own guarded pointer and a copy of the scope, so it depends on
    // neither m_cv nor the record as it may be later.
    QPointer<Corvalis> consultor = m_cv;
    // It starts the analysis and returns: the reload after it brings the new progress.
    connect(boton, &QAbstractButton::clicked, this, [consultor, otraVez] {
        if (consultor)
            consultor->volverAPedir(otraVez);
    });
    auto *fila = new QWidget;
    auto *disposicion = new QHBoxLayout(fila);
    disposicion->setContentsMargins(0, 0, 0, 0);
    disposicion->addWidget(boton);
    disposicion->addStretch(1);
    columna->addWidget(fila);
    // Until this assignment m_pedir still refers to the previous button, already deleted above on
    // a rebuild. That is why habilitar is called only after it.
    m_pedir = boton;
    habilitar();
    mostrarDentro(columna);
}

void AnalisisFallidoCV::actualizar(const QJsonObject &e)
{
    if (e == m_e)
        return;
    m_e = e;
    construir();
}

// Runs on every change of the sending state and at the end of each rebuild, since a new button
// starts enabled even while a request is on its way. It needs m_pedir to be set, and turns the
// button off once the consultant is gone.
void AnalisisFallidoCV::habilitar()
{
    m_pedir->setEnabled(m_cv && !m_cv->enviando);
}

// ---------------------------------------------------------------------------------------------
// PulgarCV

PulgarCV::PulgarCV(const QString &simbolo, const QColor &color, const QString &ayuda,
                   QWidget *padre)
    : QAbstractButton(padre)
    , m_simbolo(simbolo)
    , m_color(color)
{
    setToolTip(ayuda);
    setAccessibleName(ayuda);
    setCursor(Qt::PointingHandCursor);
    setFont(EstiloCV::sistema(13));
}

QSize PulgarCV::sizeHint() const
{
    // QFontInfo reports the point size really in use, even for a font set in pixels, where QFont
    // itself would answer -1. At 13 points the side is qRound(14.95) + 2 = 17 pixels.
    const int lado = qRound(QFontInfo(font()).pointSizeF() * 1.15) + 2;
    return {lado, lado};
}

void PulgarCV::paintEvent(QPaintEvent *)
{
    QPainter pintor(this);
    // The opacity has to be set before the icon is painted, as it affects only what is drawn
    // afterwards. It is the thumb's only pressed effect.
    if (isDown())
        pintor.setOpacity(0.6);
    Iconos::icono(m_simbolo, m_color).paint(&pintor, rect());
}

// ---------------------------------------------------------------------------------------------
// HallazgoCV

const QHash<QString, QString> &HallazgoCV::tipos()
{
    // Filled on the first call and kept until the program ends, so the labels stay in the language
    // active at that moment. The keys are the record's own identifiers and must not be translated.
    static const QHash<QString, QString> tabla {
        {u"estructura"_s, tr("Estructura")},
        {u"personaje"_s, tr("Personaje")},
        {u"conflicto"_s, tr("Conflicto")},
        {u"ritmo"_s, tr("Ritmo")},
        {u"planteamiento_pago"_s, tr("Planteamiento y pago")},
        {u"dialogo"_s, tr("Diálogo")},
        {u"tono"_s, tr("Tono")},
        {u"logica"_s, tr("Lógica")},
        {u"tema"_s, tr("Tema")},
        {u"escena"_s, tr("Escena")},
        {u"formato"_s, tr("Formato")},
        {u"continuidad"_s, tr("Continuidad")},
        {u"trama"_s, tr("Trama")},
        {u"gancho"_s, tr("Gancho")},
        {u"arco"_s, tr("Arco")},
    };
    return tabla;
}

QString HallazgoCV::etiqueta(const QJsonValue &tipo)
{
    // A "tipo" that is not a text becomes an empty key, which the table lacks, so it reaches the
    // same fallback as an unknown type.
    return tipos().value(textoDe(tipo), tr("Escena"));
}

QColor HallazgoCV::colorSeveridad(const QJsonValue &severidad)
{
    if (severidad == QJsonValue(u"alta"_s))
        return rojo;
    if (severidad == QJsonValue(u"media"_s))
        return EstiloCV::ambar400;
    // Every other value lands here, a missing severity included, so the card still has a dot.
    return celeste;
}

QString HallazgoCV::numeroEscena(const QJsonValue &n)
{
    switch (n.type()) {
    case QJsonValue::String:
        return n.toString();
    case QJsonValue::Double: {
        const double numero = n.toDouble();
        // Whole numbers go through an integer so that they print without exponent or decimals:
        // 12.0 gives "12". The magnitude check keeps the cast in range; 12.5 fails the
        // whole-number test and is printed below as "12.5".
        if (std::trunc(numero) == numero && std::abs(numero) < 9007199254740992.0)
            return QString::number(qint64(numero));
        return QString::number(numero, 'g', QLocale::FloatingPointShortest);
    }
    case QJsonValue::Bool:
        return n.toBool() ? u"true"_s : u"false"_s;
    default:
        // Null, a missing value, an array or an object gives an empty number.
        return {};
    }
}

HallazgoCV::HallazgoCV(Corvalis &cv, const QJsonObject &h, QWidget *padre)
    : TarjetaCV(h.value(u"porRevisar") == QJsonValue(true) ? bordeRevisar : EstiloCV::gris200,
                h.value(u"porRevisar") == QJsonValue(true) ? fondoRevisar : QColor(Qt::white),
                padre)
    , m_cv(&cv)
    , m_h(h)
{
    setObjectName(u"hallazgoCV"_s);
    QPointer<Corvalis> consultor(&cv);

    // 1. Severity, type, "por revisar" and the scenes.
    auto *cabeza = new QWidget;
    auto *fila = new QHBoxLayout(cabeza);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(6);
    auto *punto = new PuntoCV(colorSeveridad(h.value(u"severidad")), 8);
    punto->setObjectName(u"severidad"_s);
    fila->addWidget(punto, 0, Qt::AlignVCenter);
    auto *tipo = etiquetaCV(etiqueta(h.value(u"tipo")), EstiloCV::sistema(11), EstiloCV::gris500);
    tipo->setObjectName(u"tipo"_s);
    tipo->setWordWrap(false);
    fila->addWidget(tipo, 0, Qt::AlignVCenter);
    if (h.value(u"porRevisar") == QJsonValue(true))
        fila->addWidget(new PorRevisar, 0, Qt::AlignVCenter);
    fila->addStretch(1);
    for (const QJsonValue &valor : h.value(u"escenas").toArray()) {
        // An entry that is not an object is skipped alone; the other scenes still get their pill.
        if (!valor.isObject())
            continue;
        const QJsonObject escena = valor.toObject();
        // The pill shows the scene's number but jumps by its id, which the handler copies because
        // the loop's object is gone by the time of the click.
        const QString id = textoDe(escena.value(u"id"));
        fila->addWidget(new PastillaEscena(numeroEscena(escena.value(u"n")),
                                           [consultor, id] {
                                               if (consultor && consultor->ventana())
                                                   consultor->ventana()->ir(id);
                                           }),
                        0, Qt::AlignVCenter);
    }
    agregar(cabeza);

    // 2-4. Title, explanation and question.
    auto *titulo = etiquetaCV(textoDe(h.value(u"titulo")), EstiloCV::sistema(13, QFont::Medium),
                              EstiloCV::gris900);
    titulo->setObjectName(u"titulo"_s);
    agregar(titulo);
    // The current search goes in at construction, so a card built while a search is open is
    // highlighted from the start. Later searches arrive through explicacion(), which the diagnosis
    // keeps in its list.
    m_explicacion = new TextoCV(textoDe(h.value(u"explicacion")), false,
                                cv.buscando ? cv.busqueda.value() : QString());
    agregar(m_explicacion);
    // The question is optional: without text no line is added, so the card has no empty gap.
    if (const QString pregunta = textoDe(h.value(u"pregunta")); !pregunta.isEmpty()) {
        QFont cursiva = EstiloCV::sistema(13);
        cursiva.setItalic(true);
        auto *linea = etiquetaCV(pregunta, cursiva, EstiloCV::ambar800);
        linea->setObjectName(u"pregunta"_s);
        agregar(linea);
    }

    // 5. The votes and the question about it.
    auto *pie = new QWidget;
    auto *acciones = new QHBoxLayout(pie);
    acciones->setContentsMargins(0, 0, 0, 0);
    acciones->setSpacing(10);
    // 1 fills the upper thumb and -1 the lower one; 0, a missing vote or any other number leaves
    // both in outline.
    const qint64 voto = enteroDe(h.value(u"voto"));
    m_arriba = voto == 1 ? new PulgarCV(u"hand.thumbsup.fill"_s, EstiloCV::ambar700, tr("Me sirve"))
                         : new PulgarCV(u"hand.thumbsup"_s, EstiloCV::gris400, tr("Me sirve"));
    m_abajo = voto == -1
        ? new PulgarCV(u"hand.thumbsdown.fill"_s, EstiloCV::gris800, tr("No me sirve"))
        : new PulgarCV(u"hand.thumbsdown"_s, EstiloCV::gris400, tr("No me sirve"));
    // Both handlers copy the whole record, so the vote goes out with the finding as this card
    // showed it. The thumbs do not change on the click: a new vote shows once the diagnosis
    // rebuilds its cards.
    const QJsonObject hallazgo = h;
    connect(m_arriba, &QAbstractButton::clicked, this, [consultor, hallazgo] {
        if (consultor)
            consultor->votar(hallazgo, 1);
    });
    connect(m_abajo, &QAbstractButton::clicked, this, [consultor, hallazgo] {
        if (consultor)
            consultor->votar(hallazgo, -1);
    });
    auto *preguntar = new BotonTexto(tr("Preguntar sobre esto"), EstiloCV::gris500);
    preguntar->setObjectName(u"preguntar"_s);
    const QString sobre = textoDe(h.value(u"titulo"));
    // Replaces whatever was in the compose text. For the title "El robo" it leaves "Sobre «El
    // robo»: ", with a closing space so the writer can go on typing.
    connect(preguntar, &QAbstractButton::clicked, this, [consultor, sobre] {
        // Only the compose text changes: nothing is sent.
        if (consultor)
            consultor->texto = tr("Sobre «%1»:").arg(sobre) + u' ';
    });
    acciones->addWidget(m_arriba, 0, Qt::AlignVCenter);
    acciones->addWidget(m_abajo, 0, Qt::AlignVCenter);
    acciones->addWidget(preguntar, 0, Qt::AlignVCenter);
    acciones->addStretch(1);
    agregar(pie);
}

// ---------------------------------------------------------------------------------------------
// DiagnosticoCV

DiagnosticoCV::DiagnosticoCV(Corvalis &cv, const QJsonObject &d, AccionesEditor &acciones,
                             QWidget *padre)
    : QWidget(padre)
    , m_cv(&cv)
    , m_accionArchivados(&acciones.panel(ControlCorvalis::archivados))
    , m_d(d)
{
    setObjectName(u"diagnosticoCV"_s);
    m_columna = new QVBoxLayout(this);
    m_columna->setContentsMargins(0, 0, 0, 0);
    m_columna->setSpacing(12);
    // Taken before the first layout, so that an actualizar with the same data finds an equal
    // signature and does not build everything again.
    m_firma = firma();
    construir();
}

bool DiagnosticoCV::archivadosVisibles() const
{
    return m_accionArchivados && m_accionArchivados->isChecked();
}

// Serialises all inputs but the search into compact JSON. QJsonObject keeps its keys sorted, so
// equal content gives equal text, and a vote or a scene change reported by hallazgos alters it
// even if the record is the same.
QString DiagnosticoCV::firma() const
{
    // With the consultant gone the signature is empty. It then differs from the stored one, so the
    // next actualizar clears the view once and later calls find nothing to do.
    if (!m_cv)
        return {};
    QJsonArray vigentes;
    for (const QJsonObject &h : m_cv->hallazgos(false))
        vigentes.append(h);
    QJsonArray archivados;
    for (const QJsonObject &h : m_cv->hallazgos(true))
        archivados.append(h);
    const QJsonObject todo {{u"d"_s, m_d},
                            {u"vigentes"_s, vigentes},
                            {u"archivados"_s, archivados},
                            {u"abiertos"_s, archivadosVisibles()}};
    return QString::fromUtf8(QJsonDocument(todo).toJson(QJsonDocument::Compact));
}

void DiagnosticoCV::actualizar(const QJsonObject &d)
{
    // The record must be stored first, because firma reads m_d.
    m_d = d;
    const QString nueva = firma();
    if (nueva != m_firma) {
        m_firma = nueva;
        construir();
        // No highlight step is needed after a rebuild: armar has already given the texts the
        // current search and stored it in m_resaltar.
        return;
    }
    // The same diagnosis under another search: its texts change their highlight, nothing more.
    const QString resaltar = m_cv && m_cv->buscando ? m_cv->busqueda.value() : QString();
    if (resaltar == m_resaltar)
        return;
    m_resaltar = resaltar;
    for (const QPointer<TextoCV> &texto : std::as_const(m_resaltables)) {
        if (texto)
            texto->ponerResaltado(resaltar);
    }
}

void DiagnosticoCV::construir()
{
    // armar has several early returns; keeping the show step out here makes it run after each of
    // them.
    armar();
    mostrarDentro(m_columna);
}

void DiagnosticoCV::armar()
{
    while (QLayoutItem *item = m_columna->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // The loop above has just deleted the button and the texts, so the references to them are
    // dropped before any return can leave them behind.
    m_archivados = nullptr;
    m_resaltables.clear();
    if (!m_cv)
        return;
    Corvalis &cv = *m_cv;
    const QList<QJsonObject> vigentes = cv.hallazgos(false);
    const QList<QJsonObject> archivados = cv.hallazgos(true);
    const QString resaltar = cv.buscando ? cv.busqueda.value() : QString();
    m_resaltar = resaltar;
    const QJsonObject resultado = m_d.value(u"resultado").toObject();

    // 1. The request.
    m_columna->addWidget(burbujaDelPedido(m_d.value(u"alcance")));
    // 2. Someone else's analysis.
    if (m_d.value(u"mio") != QJsonValue(true) && m_d.value(u"autor").isString()) {
        auto *de = etiquetaCV(tr("Análisis de %1").arg(m_d.value(u"autor").toString()),
                              EstiloCV::sistema(11), EstiloCV::gris400);
        de->setObjectName(u"autor"_s);
        m_columna->addWidget(de);
    }
    // 3. The summary in the consultant's voice.
    auto *firmado = new QWidget;
    auto *resumen = new QVBoxLayout(firmado);
    resumen->setContentsMargins(0, 0, 0, 0);
    resumen->setSpacing(4);
    resumen->addWidget(new FirmaCV);
    auto *textoResumen = new TextoCV(textoDe(resultado.value(u"resumen")), true, resaltar);
    resumen->addWidget(textoResumen);
    // Registered so that actualizar can restyle it later. A text built with the search but not
    // added here would keep an old highlight until the next rebuild.
    m_resaltables.append(textoResumen);
    m_columna->addWidget(firmado);

    // 4. The structure card.
    auto *tarjeta = new TarjetaCV(EstiloCV::gris200, Qt::white);
    tarjeta->setObjectName(u"estructura"_s);
    const QJsonObject estructura = resultado.value(u"estructura").toObject();
    const QJsonValue encaje = estructura.value(u"encaje");
    tarjeta->agregar(etiquetaCV(tr("Estructura"), EstiloCV::sistema(12), EstiloCV::gris500));
    // A missing fit counts as "ninguna". In both cases the fixed sentence replaces the structure's
    // name, even if the record carries one.
    const bool ninguna = !encaje.isString() || encaje.toString() == u"ninguna";
    auto *nombre = etiquetaCV(ninguna ? tr("Ninguna estructura clásica le queda del todo")
                                      : textoDe(estructura.value(u"nombre")),
                              EstiloCV::sistema(13, QFont::Medium), EstiloCV::gris900);
    nombre->setObjectName(u"nombre"_s);
    tarjeta->agregar(nombre);
    const QHash<QString, QString> encajes {{u"alto"_s, tr("Encaje alto")},
                                           {u"medio"_s, tr("Encaje medio")},
                                           {u"bajo"_s, tr("Encaje bajo")}};
    // A fit outside the table, "ninguna" included, finds no label and adds no line.
    if (const QString cual = encajes.value(textoDe(encaje)); !cual.isEmpty()) {
        auto *ajuste = etiquetaCV(cual, EstiloCV::sistema(11), EstiloCV::gris500);
        ajuste->setObjectName(u"encaje"_s);
        tarjeta->agregar(ajuste);
    }
    // Built without the search and not registered, so the evidence is not highlighted.
    tarjeta->agregar(new TextoCV(textoDe(estructura.value(u"evidencia")), false));
    for (const QJsonValue &valor : resultado.value(u"alternativas").toArray()) {
        if (!valor.isObject())
            continue;
        const QJsonObject alternativa = valor.toObject();
        auto *linea = new QLabel;
        linea->setObjectName(u"alternativa"_s);
        linea->setWordWrap(true);
        // Rich text lets one label hold two weights and colours, which is why the record's texts
        // must be escaped below: a "<" in a name would otherwise be read as markup.
        linea->setTextFormat(Qt::RichText);
        linea->setFont(EstiloCV::sistema(12));
        // All four values go into a single arg call, which fills the places in one pass. Chained
        // calls would also replace a "%3" that happened to occur inside a name.
        linea->setText(u"<span style=\"font-weight:500; color:%1\">%2</span>"
                       u"<span style=\"color:%3\">%4</span>"_s.arg(
                           EstiloCV::gris800.name(),
                           QString(textoDe(alternativa.value(u"nombre")) + u": "_s).toHtmlEscaped(),
                           EstiloCV::gris600.name(),
                           textoDe(alternativa.value(u"por_que")).toHtmlEscaped()));
        tarjeta->agregar(linea);
    }
    m_columna->addWidget(tarjeta);

    // 5-7. The findings that still apply, or the note that none does.
    if (!vigentes.isEmpty()) {
        m_columna->addWidget(etiquetaCV(tr("Cada hallazgo quedó como nota en su escena."),
                                        EstiloCV::sistema(12), EstiloCV::gris500));
        for (const QJsonObject &hallazgo : vigentes) {
            auto *tarjetaHallazgo = new HallazgoCV(cv, hallazgo);
            m_columna->addWidget(tarjetaHallazgo);
            m_resaltables.append(tarjetaHallazgo->explicacion());
        }
    } else {
        auto *ninguno
            = etiquetaCV(tr("Sin hallazgos vigentes."), EstiloCV::sistema(12), EstiloCV::gris500);
        ninguno->setObjectName(u"sinHallazgos"_s);
        m_columna->addWidget(ninguno);
    }

    // 8. The archived ones, on demand.
    if (archivados.isEmpty())
        return;
    const bool abiertos = archivadosVisibles();
    const int cuantos = int(archivados.size());
    auto *boton = new BotonTexto(abiertos ? tr("Ocultar archivados (%1)").arg(cuantos)
                                          : tr("Ver archivados (%1)").arg(cuantos),
                                 EstiloCV::gris500);
    boton->setObjectName(u"archivados"_s);
    // The click only flips the shared action. The list follows at the next actualizar, because the
    // action's state is part of the signature.
    connect(boton, &QAbstractButton::clicked, this, [this] {
        if (m_accionArchivados)
            m_accionArchivados->toggle();
    });
    auto *fila = new QWidget;
    auto *disposicion = new QHBoxLayout(fila);
    disposicion->setContentsMargins(0, 0, 0, 0);
    disposicion->addWidget(boton);
    disposicion->addStretch(1);
    m_columna->addWidget(fila);
    m_archivados = boton;
    // The button stays in place with its count while the list is closed; only the titles below
    // depend on the action.
    if (!abiertos)
        return;
    for (const QJsonObject &hallazgo : archivados) {
        auto *archivado
            = etiquetaCV(textoDe(hallazgo.value(u"titulo")) + u' ' + tr("(su escena se borró)"),
                         EstiloCV::sistema(12), EstiloCV::gris500);
        archivado->setObjectName(u"archivado"_s);
        m_columna->addWidget(archivado);
    }
}
