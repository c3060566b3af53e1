/*
 * Builds an inline form over a structure draft that the caller owns, and writes the user's changes
 * straight into it. construir makes one block per lane through bloque, which makes its rows
 * through fila and campoPosicion; the handlers in them hold lane and point indices, not pointers.
 * Adding or removing a lane or point therefore changes the draft first and then calls construir,
 * which replaces the blocks so that the indices match again. Edits to the structure's name or a
 * point's label leave the widgets in place and go to actualizarGuardar, which sets the save
 * button's state and emits cambiado.
 */
#include "EditorEstructura.h"

#include "plataforma/Iconos.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

bool esBlanco(QChar c)
{
    // Line breaks are kept: a name made of them is not blank.
    switch (c.unicode()) {
    // QChar::isSpace also counts these separators as space, so they must be caught before the
    // default case.
    case u'\n':
    case u'\r':
    case 0x0b:
    case 0x0c:
    case 0x85:
    case 0x2028:
    case 0x2029:
        return false;
    default:
        return c.isSpace();
    }
}

QPushButton *enlace(const QString &texto, QWidget *padre, const QString &color = {})
{
    auto *boton = new QPushButton(texto, padre);
    boton->setFlat(true);
    boton->setCursor(Qt::PointingHandCursor);
    // Push buttons in a QDialog are auto-default, so a focused link would otherwise take the Enter
    // key from Guardar.
    boton->setAutoDefault(false);
    boton->setStyleSheet(
        QStringLiteral("QPushButton { border: none; padding: 0; text-align: left; color: %1; }")
            .arg(color.isEmpty() ? QStringLiteral("palette(link)") : color));
    return boton;
}

QFont leyenda(const QFont &base, bool seminegrita = false)
{
    QFont f = base;
    f.setPointSizeF(11);
    if (seminegrita)
        f.setWeight(QFont::DemiBold);
    return f;
}

// A lane's block: white behind it and padding only while there are two lanes or more.
class BloqueCarril : public QWidget
{
public:
    // fondo is fixed for the block's life; going from one lane to two takes new blocks, which
    // construir makes.
    BloqueCarril(bool fondo, QWidget *padre)
        : QWidget(padre)
        , m_fondo(fondo)
    { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!m_fondo)
            return;
        QPainter pintor(this);
        pintor.setRenderHint(QPainter::Antialiasing);
        QPainterPath forma;
        forma.addRoundedRect(QRectF(rect()), 8, 8);
        QColor blanco(Qt::white);
        blanco.setAlphaF(0.7);
        pintor.fillPath(forma, blanco);
    }

private:
    bool m_fondo;
};

} // namespace

// Moves two indices inwards and copies what lies between. For "  Acto 1 ", inicio stops at 2 and
// fin at 8, so mid(2, 6) gives "Acto 1". The second loop stops at inicio, so a text of blanks
// alone gives an empty string.
QString BorradorEstructura::recortar(const QString &texto)
{
    qsizetype inicio = 0;
    qsizetype fin = texto.size();
    while (inicio < fin && esBlanco(texto.at(inicio)))
        ++inicio;
    while (fin > inicio && esBlanco(texto.at(fin - 1)))
        --fin;
    return texto.mid(inicio, fin - inicio);
}

// One labelled point in any lane is enough: blank labels beside it do no harm, positions are not
// looked at, and a lane without points is passed over.
bool BorradorEstructura::guardable() const
{
    if (recortar(nombre).isEmpty())
        return false;
    for (const CarrilEstructura &carril : carriles) {
        for (const PuntoEstructura &punto : carril.puntos) {
            if (!recortar(punto.etiqueta).isEmpty())
                return true;
        }
    }
    return false;
}

CarrilEstructura BorradorEstructura::carrilNuevo()
{
    return {QString(), {PuntoEstructura {}}};
}

// Keeps a reference to borrador, so the draft must outlive the editor, and lanes changed from
// outside do not show until the next construir. Either callback may be empty; the click handlers
// test for that, because calling an empty std::function throws.
EditorEstructura::EditorEstructura(BorradorEstructura &borrador, std::function<void()> guardar,
                                   std::function<void()> cancelar, QWidget *padre)
    : QWidget(padre)
    , m_borrador(borrador)
    , m_guardar(std::move(guardar))
    , m_cancelar(std::move(cancelar))
{
    setObjectName(QStringLiteral("editorEstructura"));
    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(14, 14, 14, 14);
    columna->setSpacing(10);

    m_nombre = new QLineEdit(m_borrador.nombre, this);
    m_nombre->setObjectName(QStringLiteral("nombre"));
    m_nombre->setPlaceholderText(tr("Nombre de la estructura (ej. Mi estructura en 5 actos)"));
    connect(m_nombre, &QLineEdit::textEdited, this, [this](const QString &texto) {
        m_borrador.nombre = texto;
        actualizarGuardar();
    });
    columna->addWidget(m_nombre);

    // The lane blocks get a container and layout of their own, so construir can empty m_carriles
    // entirely without touching the name field or the buttons.
    auto *carriles = new QWidget(this);
    m_carriles = new QVBoxLayout(carriles);
    m_carriles->setContentsMargins(0, 0, 0, 0);
    m_carriles->setSpacing(10);
    columna->addWidget(carriles);

    m_agregarCarril = enlace(tr("+ Añadir segunda línea de tiempo"), this);
    m_agregarCarril->setObjectName(QStringLiteral("agregarCarril"));
    connect(m_agregarCarril, &QPushButton::clicked, this, [this] {
        // From one lane the count becomes two, so construir hides this button and gives both
        // blocks a header with a name field.
        m_borrador.carriles.append(BorradorEstructura::carrilNuevo());
        construir();
    });
    columna->addWidget(m_agregarCarril);

    auto *botones = new QHBoxLayout;
    botones->addStretch(1);
    auto *cancelarBoton = new QPushButton(tr("Cancelar"), this);
    cancelarBoton->setObjectName(QStringLiteral("cancelar"));
    cancelarBoton->setAutoDefault(false);
    connect(cancelarBoton, &QPushButton::clicked, this, [this] {
        if (m_cancelar)
            m_cancelar();
    });
    botones->addWidget(cancelarBoton);
    m_botonGuardar = new QPushButton(tr("Guardar"), this);
    m_botonGuardar->setObjectName(QStringLiteral("guardar"));
    m_botonGuardar->setDefault(true);
    connect(m_botonGuardar, &QPushButton::clicked, this, [this] {
        // The conditions behind the button's enabled state are tested again at the press, against
        // the draft as it is at that moment.
        if (m_guardar && m_borrador.guardable() && !m_guardando)
            m_guardar();
    });
    botones->addWidget(m_botonGuardar);
    columna->addLayout(botones);

    // Comes last because it shows or hides m_agregarCarril and sets the state of m_botonGuardar,
    // so both must exist by now.
    construir();
}

// The flag outlasts rebuilds and edits: actualizarGuardar reads it each time, so typing a label
// during a save does not enable the button again. The caller must pass false when the save ends,
// or the button stays disabled.
void EditorEstructura::ponerGuardando(bool guardando)
{
    m_guardando = guardando;
    actualizarGuardar();
}

std::optional<double> EditorEstructura::leerPosicion(const QString &texto)
{
    bool leido = false;
    // The locale decides the decimal sign: under Spanish, "12,5" reads as 12.5. An empty field
    // does not read as a number, so it gives none.
    const double valor = QLocale().toDouble(texto.trimmed(), &leido);
    if (!leido)
        return std::nullopt;
    // Comparisons with NaN are false, so neither limit would catch it; it needs a test of its own.
    if (std::isnan(valor) || valor < 0)
        return 0.0;
    return std::min(valor, 100.0);
}

void EditorEstructura::actualizarGuardar()
{
    m_botonGuardar->setEnabled(m_borrador.guardable() && !m_guardando);
    Q_EMIT cambiado();
}

// Looks the point up at each use instead of keeping a pointer, since adding to or removing from
// the lists can move their elements. Indices out of range give null, which the handlers take as
// nothing to do. The pointer returned is good only until the lists next change.
PuntoEstructura *EditorEstructura::punto(qsizetype carril, qsizetype indice)
{
    if (carril < 0 || carril >= m_borrador.carriles.size())
        return nullptr;
    QList<PuntoEstructura> &puntos = m_borrador.carriles[carril].puntos;
    return indice >= 0 && indice < puntos.size() ? &puntos[indice] : nullptr;
}

// Rebuilds the lane blocks from the draft. The draft must already hold the change, since lane
// numbers, headers and the indices captured in the handlers all come from its present contents.
void EditorEstructura::construir()
{
    // The clicked button may sit in a block that goes: blocks leave the editor now and are
    // deleted once the click is over.
    while (QLayoutItem *item = m_carriles->takeAt(0)) {
        if (QWidget *viejo = item->widget()) {
            viejo->hide();
            viejo->setParent(nullptr);
            viejo->deleteLater();
        }
        // takeAt hands the layout item to the caller, and deleting the item leaves its widget
        // alone; that is why the widget is dealt with separately above.
        delete item;
    }
    for (qsizetype i = 0; i < m_borrador.carriles.size(); ++i) {
        QWidget *nuevo = bloque(i);
        m_carriles->addWidget(nuevo);
        nuevo->show();
    }
    m_agregarCarril->setVisible(m_borrador.carriles.size() <= 1);
    actualizarGuardar();
}

// Returns a block parented to the editor, which construir then puts in the layout. carril must be
// a valid index, as at() relies on it. A single lane shows no header, but the name stored for it
// stays in the draft and shows again once a second lane is added.
QWidget *EditorEstructura::bloque(qsizetype carril)
{
    const bool varios = m_borrador.carriles.size() >= 2;
    auto *caja = new BloqueCarril(varios, this);
    caja->setObjectName(QStringLiteral("carril%1").arg(carril + 1));
    auto *columna = new QVBoxLayout(caja);
    const int relleno = varios ? 10 : 0;
    columna->setContentsMargins(relleno, relleno, relleno, relleno);
    columna->setSpacing(6);

    if (varios) {
        auto *cabecera = new QHBoxLayout;
        auto *titulo = new QLabel(tr("Línea %1").arg(carril + 1), caja);
        titulo->setObjectName(QStringLiteral("tituloCarril"));
        titulo->setFont(leyenda(font(), true));
        if (carril == 1)
            titulo->setStyleSheet(QStringLiteral("color: #0369A1;"));
        else
            titulo->setForegroundRole(QPalette::PlaceholderText);
        cabecera->addWidget(titulo);
        auto *nombre = new QLineEdit(m_borrador.carriles.at(carril).nombre, caja);
        nombre->setObjectName(QStringLiteral("nombreCarril"));
        // Set before the handler is connected, so a stored name of more than 60 characters is cut
        // in the field but stays whole in the draft until the text next changes.
        nombre->setMaxLength(largoNombreCarril);
        nombre->setPlaceholderText(carril == 0 ? tr("Nombre (ej. Trama principal)")
                                               : tr("Nombre (ej. Subtrama)"));
        connect(nombre, &QLineEdit::textChanged, this, [this, carril](const QString &texto) {
            if (carril < m_borrador.carriles.size())
                m_borrador.carriles[carril].nombre = texto.left(largoNombreCarril);
        });
        cabecera->addWidget(nombre, 1);
        QPushButton *quitar = enlace(tr("Quitar línea"), caja, QStringLiteral("palette(mid)"));
        quitar->setObjectName(QStringLiteral("quitarCarril"));
        connect(quitar, &QPushButton::clicked, this, [this, carril] {
            if (carril >= m_borrador.carriles.size())
                return;
            // Lanes after the removed one move down an index, and the rebuild gives their new
            // handlers the right one. When two lanes become one, the remaining block loses its
            // header and the link that adds a lane returns.
            m_borrador.carriles.removeAt(carril);
            // A removal always leaves at least one lane to type in.
            if (m_borrador.carriles.isEmpty())
                m_borrador.carriles.append(BorradorEstructura::carrilNuevo());
            construir();
        });
        cabecera->addWidget(quitar);
        columna->addLayout(cabecera);
    }

    for (qsizetype i = 0; i < m_borrador.carriles.at(carril).puntos.size(); ++i)
        columna->addWidget(fila(carril, i));

    QPushButton *agregar = enlace(tr("+ Añadir punto"), caja);
    agregar->setObjectName(QStringLiteral("agregarPunto"));
    connect(agregar, &QPushButton::clicked, this, [this, carril] {
        if (carril >= m_borrador.carriles.size())
            return;
        m_borrador.carriles[carril].puntos.append(PuntoEstructura {});
        construir();
    });
    columna->addWidget(agregar);
    return caja;
}

// Made without a parent; adding it to the block's layout gives it one. The indices must be valid,
// as the label is read from punto without a null test; the loop in bloque ensures that.
QWidget *EditorEstructura::fila(qsizetype carril, qsizetype indice)
{
    auto *renglon = new QWidget;
    renglon->setObjectName(QStringLiteral("punto"));
    auto *disposicion = new QHBoxLayout(renglon);
    disposicion->setContentsMargins(0, 0, 0, 0);
    disposicion->setSpacing(6);

    auto *etiqueta = new QLineEdit(punto(carril, indice)->etiqueta, renglon);
    etiqueta->setObjectName(QStringLiteral("etiqueta"));
    etiqueta->setPlaceholderText(tr("Etiqueta (ej. Punto medio)"));
    connect(etiqueta, &QLineEdit::textEdited, this, [this, carril, indice](const QString &texto) {
        if (PuntoEstructura *p = punto(carril, indice)) {
            // guardable depends on the labels, so the save button is refreshed at each edit.
            p->etiqueta = texto;
            actualizarGuardar();
        }
    });
    disposicion->addWidget(etiqueta, 1);
    disposicion->addWidget(campoPosicion(carril, indice, false));
    auto *a = new QLabel(tr("a"), renglon);
    a->setFont(leyenda(font()));
    a->setForegroundRole(QPalette::PlaceholderText);
    disposicion->addWidget(a);
    disposicion->addWidget(campoPosicion(carril, indice, true));
    auto *porciento = new QLabel(QStringLiteral("%"), renglon);
    porciento->setFont(leyenda(font()));
    porciento->setForegroundRole(QPalette::PlaceholderText);
    disposicion->addWidget(porciento);

    auto *quitar = new QToolButton(renglon);
    quitar->setObjectName(QStringLiteral("quitarPunto"));
    quitar->setAutoRaise(true);
    quitar->setIcon(Iconos::icono(QStringLiteral("xmark"), this));
    quitar->setToolTip(tr("Quitar punto"));
    connect(quitar, &QToolButton::clicked, this, [this, carril, indice] {
        if (!punto(carril, indice))
            return;
        // A lane may lose its last point; bloque then shows no rows but keeps the link that adds
        // one.
        m_borrador.carriles[carril].puntos.removeAt(indice);
        construir();
    });
    disposicion->addWidget(quitar);
    return renglon;
}

// One method serves both ends of a range, and hasta chooses which member is read and written. The
// text is taken when editing finishes, not at each key, so a half-typed number is not held to the
// limits. Typing 150 stores 100 and the field then shows 100; typing letters stores nothing and
// the old number returns.
QLineEdit *EditorEstructura::campoPosicion(qsizetype carril, qsizetype indice, bool hasta)
{
    // Reads the draft afresh at each call, so the handler's copy of this lambda gives the value
    // just stored.
    const auto valor = [this, carril, indice, hasta] {
        const PuntoEstructura *p = punto(carril, indice);
        return p ? (hasta ? p->hasta : p->desde) : 0.0;
    };
    auto *campo = new QLineEdit(QLocale().toString(valor()));
    campo->setObjectName(hasta ? QStringLiteral("hasta") : QStringLiteral("desde"));
    campo->setFixedWidth(64);
    campo->setAlignment(Qt::AlignRight);
    connect(campo, &QLineEdit::editingFinished, this, [this, campo, carril, indice, hasta, valor] {
        PuntoEstructura *p = punto(carril, indice);
        if (!p)
            return;
        if (const std::optional<double> leido = leerPosicion(campo->text()))
            (hasta ? p->hasta : p->desde) = *leido;
        campo->setText(QLocale().toString(valor()));
    });
    return campo;
}

void EditorEstructura::paintEvent(QPaintEvent *)
{
    QPainter pintor(this);
    pintor.setRenderHint(QPainter::Antialiasing);
    QPainterPath forma;
    // A pen is centred on its path, so moving the path half a unit inwards keeps the whole 1-wide
    // stroke inside the widget; otherwise its outer half would be clipped.
    forma.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    QColor fondo(0xFF, 0xFB, 0xEB);
    fondo.setAlphaF(0.6);
    pintor.fillPath(forma, fondo);
    pintor.setPen(QPen(QColor(0xFD, 0xE6, 0x8A), 1));
    pintor.drawPath(forma);
}
