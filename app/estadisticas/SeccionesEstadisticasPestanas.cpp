// The statistics tabs "Resumen", "Escenas", "Sets" and "Hallazgos" and the scene card.
#include "estadisticas/SeccionesEstadisticas.h"

#include "estadisticas/Cifra.h"
#include "estadisticas/Dona.h"
#include "estadisticas/GraficoBarras.h"
#include "estadisticas/Paleta.h"
#include "plataforma/Iconos.h"
#include "ventana/VentanaEditor.h"

#include <QAbstractButton>
#include <QChartView>
#include <QHBoxLayout>
#include <QJsonValue>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// Parented to `padre`, so Qt deletes the label with its card or tab, but the caller still has to
// add it to a layout.
QLabel *texto(const QString &contenido, const QFont &letra, QWidget *padre, bool secundario = false)
{
    auto *etiqueta = new QLabel(contenido, padre);
    // Names and findings come from the script: never read as markup.
    etiqueta->setTextFormat(Qt::PlainText);
    // The font is set explicitly, so it does not depend on what the parent widget uses.
    etiqueta->setFont(letra);
    if (secundario)
        Paleta::enSecundario(etiqueta);
    return etiqueta;
}

// The row joins `columna` before it has any content, so callers fill a row that is already in
// place. Its position in the tab is decided by when this is called, not by when the figures are
// added.
QHBoxLayout *filaDeCifras(QVBoxLayout *columna)
{
    auto *fila = new QHBoxLayout;
    fila->setSpacing(14);
    columna->addLayout(fila);
    return fila;
}

// A whole number in plain digits.
QString cifra(qint64 n)
{
    // No group separators, unlike QLocale().toString: 1234 gives "1234". The word total in
    // `resumen` goes through the locale instead.
    return QString::number(n);
}

// The scene card: the whole rounded rectangle is one flat button.
class TarjetaEscena : public QAbstractButton
{
public:
    explicit TarjetaEscena(QWidget *padre)
        : QAbstractButton(padre)
    {
        setCursor(Qt::PointingHandCursor);
        // With a Fixed vertical policy the height comes from sizeHint(), so a card is as tall as
        // its labels need, while the width follows the row.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    // The layout is installed after construction. Until then there is nothing to measure and an
    // invalid size is returned.
    QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QSize(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter pintor(this);
        pintor.setRenderHint(QPainter::Antialiasing);
        pintor.setPen(QPen(Paleta::primario(this, 0.1), 1));
        // The brush is set only while the button is held down. Otherwise the painter keeps its
        // default empty brush and just the outline is drawn.
        if (isDown())
            pintor.setBrush(Paleta::primario(this, 0.04));
        // A 1-pixel pen is centred on its path, so the half-pixel inset keeps the line sharp and
        // inside the widget: a card 200 wide is traced from 0.5 to 199.5. Drawn on the bare
        // rectangle, half of the line would be clipped.
        pintor.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    }
};

// A finding on a faint amber card.
class TarjetaHallazgo : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // Fills the rounded shape with no outline, so no half-pixel inset is needed here. At 8%
    // opacity the window background shows through the amber.
    void paintEvent(QPaintEvent *) override
    {
        QPainter pintor(this);
        pintor.setRenderHint(QPainter::Antialiasing);
        QColor fondo = Paleta::ambar();
        fondo.setAlphaF(0.08f);
        QPainterPath camino;
        camino.addRoundedRect(QRectF(rect()), 10, 10);
        pintor.fillPath(camino, fondo);
    }
};

} // namespace

// The tab is returned without a parent, so whoever receives it has to place it in a widget that
// will own it. The same holds for the other tab builders below.
QWidget *SeccionesEstadisticas::resumen(const Estadisticas &e)
{
    auto *pestana = new QWidget;
    auto *columna = new QVBoxLayout(pestana);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(28);

    QHBoxLayout *cifras = filaDeCifras(columna);
    // A script without scenes would divide by zero, so it shows "0". Otherwise 1000 words in 8
    // scenes give "125".
    const QString porEscena = e.totalEscenas < 1
        ? QStringLiteral("0")
        : cifra(Estadisticas::redondear(double(e.totalPalabras) / double(e.totalEscenas)));
    cifras->addWidget(new Cifra(cifra(e.personajes.size()), tr("Personajes"), pestana));
    cifras->addWidget(new Cifra(QLocale().toString(e.totalPalabras), tr("Palabras"), pestana));
    cifras->addWidget(new Cifra(cifra(e.totalEscenas), tr("Escenas"), pestana));
    cifras->addWidget(new Cifra(porEscena, tr("Palabras / escena"), pestana));

    auto *donas = new QHBoxLayout;
    donas->setSpacing(24);
    donas->setAlignment(Qt::AlignTop);
    // The counts carry codes. They become display names here, and the parts keep the order in
    // which `e` lists them.
    QList<Dona::Parte> intExt;
    for (const Estadisticas::Cuenta &c : e.porIntExt)
        intExt.append({Estadisticas::nombreIntExt(c.codigo), c.valor});
    QList<Dona::Parte> momento;
    for (const Estadisticas::Cuenta &c : e.porMomento)
        momento.append({Estadisticas::nombreMomento(c.codigo), c.valor});
    // The three donuts have the same stretch, so they share the width evenly, and the top
    // alignment keeps their titles level when their heights differ.
    donas->addWidget(new Dona(tr("Acción vs. Diálogo"),
                              {{tr("Acción"), double(e.palabrasAccion)},
                               {tr("Diálogo"), double(e.palabrasDialogo)}},
                              pestana),
                     1, Qt::AlignTop);
    donas->addWidget(new Dona(tr("Interior vs. Exterior"), intExt, pestana), 1, Qt::AlignTop);
    donas->addWidget(new Dona(tr("Momento del día"), momento, pestana), 1, Qt::AlignTop);
    columna->addLayout(donas);
    return pestana;
}

// Three figures above up to two scene cards. Either card can be missing, because the longest and
// shortest scenes are optional values.
QWidget *SeccionesEstadisticas::escenas(const Estadisticas &e)
{
    auto *pestana = new QWidget;
    auto *columna = new QVBoxLayout(pestana);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(24);

    QHBoxLayout *cifras = filaDeCifras(columna);
    // The average can be fractional, so it is rounded to a whole count before being turned into
    // text.
    cifras->addWidget(
        new Cifra(VentanaEditor::octavosTexto(Estadisticas::redondear(e.promedioOctavos)),
                  tr("Extensión media"), pestana));
    cifras->addWidget(new Cifra(cifra(e.conDialogo), tr("Escenas con diálogo"), pestana));
    cifras->addWidget(new Cifra(cifra(e.sinDialogo), tr("Escenas sin diálogo"), pestana));

    auto *tarjetas = new QWidget(pestana);
    tarjetas->setObjectName(QStringLiteral("tarjetas"));
    tarjetas->setMaximumWidth(640);
    auto *fila = new QHBoxLayout(tarjetas);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(14);
    // Each scene is tested before it is dereferenced. Both cards get the same stretch and share
    // the container's width, which is capped at 640.
    if (e.masLarga)
        fila->addWidget(escenaDestacada(tr("Escena más larga"), *e.masLarga), 1, Qt::AlignTop);
    if (e.masCorta)
        fila->addWidget(escenaDestacada(tr("Escena más corta"), *e.masCorta), 1, Qt::AlignTop);
    // With no cards, hiding the container takes it out of the layout, so the column does not
    // reserve room for an empty widget.
    if (fila->count() == 0)
        tarjetas->hide();
    columna->addWidget(tarjetas, 0, Qt::AlignLeft);
    return pestana;
}

// Builds one clickable card from the JSON of a scene. The card starts without a parent and is
// adopted when `escenas` adds it to a row whose layout is already installed on a widget.
QWidget *SeccionesEstadisticas::escenaDestacada(const QString &titulo, const QJsonObject &escena)
{
    auto *tarjeta = new TarjetaEscena(nullptr);
    tarjeta->setObjectName(QStringLiteral("escenaDestacada"));
    tarjeta->setToolTip(tr("Ir a la escena"));
    auto *columna = new QVBoxLayout(tarjeta);
    columna->setContentsMargins(14, 14, 14, 14);
    columna->setSpacing(4);

    // The number may be stored as text, such as "12A", or as a JSON number. With any other type
    // the text stays empty and the name begins with a bare "#".
    const QJsonValue numero = escena.value(QLatin1String("numero"));
    QString textoNumero;
    if (numero.isString())
        textoNumero = numero.toString();
    else if (numero.isDouble())
        textoNumero = QString::number(numero.toDouble(), 'g', 17);
    const QString locacion
        = Estadisticas::nombreMostrado(escena.value(QLatin1String("locacion")).toString());
    const qint64 octavos
        = Estadisticas::redondear(Estadisticas::flotante(escena.value(QLatin1String("octavos"))));
    const qint64 pagina = Estadisticas::entero(escena.value(QLatin1String("pagina")));

    QLabel *cabeza = texto(QLocale().toUpper(titulo),
                           Paleta::letra(Paleta::Letra::leyenda, QFont::DemiBold), tarjeta, true);
    QLabel *nombre = texto(u'#' + textoNumero + QStringLiteral(" — ") + locacion,
                           Paleta::letra(Paleta::Letra::llamada), tarjeta);
    nombre->setObjectName(QStringLiteral("nombre"));
    QLabel *detalle = texto(VentanaEditor::octavosTexto(octavos) + QStringLiteral(" · ")
                                + tr("pág. %1").arg(pagina),
                            Paleta::letra(Paleta::Letra::leyenda), tarjeta, true);
    detalle->setObjectName(QStringLiteral("detalle"));
    // The labels cover most of the card. Making them transparent to the mouse leaves the button as
    // the target of hover and click over its whole area.
    for (QLabel *l : {cabeza, nombre, detalle}) {
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        columna->addWidget(l);
    }

    // Captured by value below, because `escena` is a reference and the click comes long after this
    // call has returned.
    const QJsonValue id = escena.value(QLatin1String("id"));
    connect(tarjeta, &QAbstractButton::clicked, this, [this, id] {
        // A scene without a text id, or a widget built without a callback, leaves the click
        // without effect. Calling an empty std::function would throw.
        if (id.isString() && m_irA)
            m_irA(id.toString());
    });
    return tarjeta;
}

// Figures first, then a bar per set. The chart block is added only when there are sets to draw.
QWidget *SeccionesEstadisticas::sets(const Estadisticas &e)
{
    auto *pestana = new QWidget;
    auto *columna = new QVBoxLayout(pestana);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(24);

    QHBoxLayout *cifras = filaDeCifras(columna);
    cifras->addWidget(new Cifra(cifra(e.sets.size()), tr("Sets únicos"), pestana));
    cifras->addWidget(new Cifra(cifra(e.setsUnaVez), tr("Usados 1 sola vez"), pestana));
    // The concentration is a fraction, so it is scaled before rounding: 0.5 is shown as "50%".
    cifras->addWidget(new Cifra(cifra(Estadisticas::redondear(e.concentracionTop3 * 100)) + u'%',
                                tr("De las escenas ocurren en los 3 sets más usados"), pestana));
    // The figures alone are a complete tab. Returning here also means the count and the chart
    // below can rely on at least one set.
    if (e.sets.isEmpty())
        return pestana;

    auto *bloque = new QVBoxLayout;
    bloque->setSpacing(8);
    auto *cabeza = new QHBoxLayout;
    cabeza->addWidget(texto(tr("Escenas por set"),
                            Paleta::letra(Paleta::Letra::subtitulo, QFont::Bold), pestana));
    cabeza->addStretch(1);
    // The singular is a separate string, so each language can translate it on its own.
    const QString cuenta = e.sets.size() == 1 ? tr("1 set") : tr("%1 sets").arg(e.sets.size());
    QLabel *cuantos = texto(cuenta, Paleta::letra(Paleta::Letra::leyenda), pestana, true);
    cuantos->setObjectName(QStringLiteral("cuantosSets"));
    cabeza->addWidget(cuantos);
    bloque->addLayout(cabeza);

    // The bars keep the order of `e.sets`; nothing is sorted or cut here.
    QList<GraficoBarras::Barra> barras;
    for (const Estadisticas::Set &s : e.sets)
        barras.append({Estadisticas::nombreMostrado(s.nombre), double(s.apariciones)});
    // The height grows with the list, 24 pixels per set plus 10, so bars are not squeezed: 5 sets
    // give 130.
    QChartView *grafico = GraficoBarras::crear(barras, 14, int(24 * e.sets.size() + 10), pestana);
    grafico->setObjectName(QStringLiteral("graficoSets"));
    bloque->addWidget(grafico);
    columna->addLayout(bloque);
    return pestana;
}

QWidget *SeccionesEstadisticas::hallazgos(const Estadisticas &e)
{
    auto *pestana = new QWidget;
    auto *columna = new QVBoxLayout(pestana);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(10);
    // Without findings a notice takes the place of the cards, so the tab is not blank.
    if (e.hallazgos.isEmpty()) {
        QLabel *aviso = texto(tr("Todavía no hay suficiente contenido para generar hallazgos."),
                              Paleta::letra(Paleta::Letra::llamada), pestana, true);
        aviso->setObjectName(QStringLiteral("sinHallazgos"));
        aviso->setWordWrap(true);
        columna->addWidget(aviso);
        return pestana;
    }
    // One card per finding, in the order of the list. Each card is parented to the tab and stops
    // growing at 720 pixels, which keeps long lines readable.
    for (const QString &hallazgo : e.hallazgos) {
        auto *tarjeta = new TarjetaHallazgo(pestana);
        tarjeta->setObjectName(QStringLiteral("hallazgo"));
        tarjeta->setMaximumWidth(720);
        auto *fila = new QHBoxLayout(tarjeta);
        fila->setContentsMargins(14, 14, 14, 14);
        fila->setSpacing(12);
        auto *bombilla = new QLabel(tarjeta);
        bombilla->setPixmap(
            Iconos::icono(QStringLiteral("lightbulb.fill"), Paleta::ambar()).pixmap(18, 18));
        // The fixed icon width makes the texts start at the same place in every card.
        bombilla->setFixedWidth(18);
        fila->addWidget(bombilla, 0, Qt::AlignTop);
        QLabel *textoHallazgo = texto(hallazgo, Paleta::letra(Paleta::Letra::llamada), tarjeta);
        // Findings are whole sentences, so they wrap. The stretch below gives the text the width
        // left over by the icon, which stays at the first line.
        textoHallazgo->setWordWrap(true);
        textoHallazgo->setObjectName(QStringLiteral("textoHallazgo"));
        fila->addWidget(textoHallazgo, 1);
        columna->addWidget(tarjeta, 0, Qt::AlignLeft);
    }
    return pestana;
}
