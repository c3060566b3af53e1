#include "ListaPersonajes.h"

#include "EstadoPersonajes.h"
#include "inicio/Plural.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

enum Rol {
    rolNombre = Qt::UserRole + 1,
    rolDetalle,
    rolIniciales,
    rolElegido,
    rolEnReparto,
};

constexpr int diametro = 30;

// One row: the round picture with the initials, the name, and under it the scene count and the
// share of the dialogue; the selected row on a rounded orange wash.
class DelegadoPersonaje : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &opcion, const QModelIndex &) const override
    {
        return {opcion.rect.width(), diametro + 10 + 2};
    }

    void paint(QPainter *pintor, const QStyleOptionViewItem &opcion,
               const QModelIndex &indice) const override
    {
        pintor->save();
        pintor->setRenderHint(QPainter::Antialiasing);
        const QRectF fila = QRectF(opcion.rect).adjusted(0, 1, 0, -1);
        if (indice.data(rolElegido).toBool()) {
            QColor naranja(255, 149, 0);
            naranja.setAlphaF(0.12);
            QPainterPath fondo;
            fondo.addRoundedRect(fila, 8, 8);
            pintor->fillPath(fondo, naranja);
        }
        const QRectF circulo(fila.left() + 8, fila.center().y() - diametro / 2.0, diametro,
                             diametro);
        pintor->setPen(Qt::NoPen);
        pintor->setBrush(QColor(0, 0, 0, 38));
        pintor->drawEllipse(circulo);
        QFont letras = opcion.font;
        letras.setPointSizeF(diametro * 0.38);
        letras.setWeight(QFont::DemiBold);
        pintor->setFont(letras);
        pintor->setPen(opcion.palette.color(QPalette::Text));
        pintor->drawText(circulo, Qt::AlignCenter, indice.data(rolIniciales).toString());

        const QRectF textos(circulo.right() + 8, fila.top() + 5,
                            fila.right() - 8 - circulo.right() - 8, fila.height() - 10);
        QFont nombre = opcion.font;
        nombre.setWeight(QFont::Medium);
        pintor->setFont(nombre);
        const QFontMetricsF medidas(nombre);
        pintor->drawText(
            textos, Qt::AlignLeft | Qt::AlignTop,
            medidas.elidedText(indice.data(rolNombre).toString(), Qt::ElideRight, textos.width()));
        QFont pie = opcion.font;
        pie.setPointSizeF(pie.pointSizeF() * 0.85);
        pintor->setFont(pie);
        QColor gris = opcion.palette.color(QPalette::Text);
        gris.setAlphaF(0.55);
        pintor->setPen(gris);
        pintor->drawText(textos, Qt::AlignLeft | Qt::AlignBottom,
                         indice.data(rolDetalle).toString());
        pintor->restore();
    }
};

} // namespace

ListaPersonajes::ListaPersonajes(EstadoPersonajes &e, std::function<QList<QJsonObject>()> catalogo,
                                 QWidget *padre)
    : QWidget(padre)
    , m_e(e)
    , m_catalogo(std::move(catalogo))
{
    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(0);

    m_buscar = new QLineEdit(this);
    m_buscar->setObjectName(QStringLiteral("buscarPersonaje"));
    m_buscar->setPlaceholderText(tr("Buscar personaje"));
    auto *margenBuscar = new QVBoxLayout;
    margenBuscar->setContentsMargins(8, 8, 8, 0);
    margenBuscar->addWidget(m_buscar);
    columna->addLayout(margenBuscar);
    connect(m_buscar, &QLineEdit::textEdited, this, [this](const QString &texto) {
        m_e.busqueda = texto;
        Q_EMIT m_e.cambiado();
    });

    m_vacia = new QLabel(tr("Todavía no hay personajes: aparecen en cuanto alguien habla en el "
                            "guion o se agregan a Reparto."),
                         this);
    m_vacia->setObjectName(QStringLiteral("sinPersonajes"));
    m_vacia->setWordWrap(true);
    m_vacia->setContentsMargins(10, 10, 10, 10);
    m_vacia->setForegroundRole(QPalette::PlaceholderText);
    columna->addWidget(m_vacia);

    m_modelo = new QStandardItemModel(this);
    m_lista = new QListView(this);
    m_lista->setObjectName(QStringLiteral("listaPersonajes"));
    m_lista->setModel(m_modelo);
    m_lista->setItemDelegate(new DelegadoPersonaje(m_lista));
    m_lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lista->setSelectionMode(QAbstractItemView::NoSelection);
    m_lista->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_lista->setFrameShape(QFrame::NoFrame);
    m_lista->setSpacing(1);
    m_lista->setUniformItemSizes(true);
    columna->addWidget(m_lista, 1);
    connect(m_lista, &QListView::clicked, this, [this](const QModelIndex &indice) {
        Q_EMIT elegido(indice.data(rolNombre).toString());
    });
}

std::optional<QJsonObject> ListaPersonajes::entradaReparto(const QList<QJsonObject> &catalogo,
                                                           const QString &nombre)
{
    const QString buscado = nombre.toUpper();
    for (const QJsonObject &entrada : catalogo) {
        if (!entrada.value(u"categoria").isString()
            || entrada.value(u"categoria").toString() != u"Reparto")
            continue;
        if (entrada.value(u"nombre").toString().toUpper() == buscado)
            return entrada;
    }
    return std::nullopt;
}

void ListaPersonajes::mostrar()
{
    m_buscar->setVisible(m_e.lista.size() >= 9);
    if (m_buscar->text() != m_e.busqueda)
        m_buscar->setText(m_e.busqueda);
    m_vacia->setVisible(m_e.lista.isEmpty());

    const QList<QJsonObject> catalogo = m_catalogo ? m_catalogo() : QList<QJsonObject>();
    const QList<Personaje> filtrada = m_e.filtrada();
    m_modelo->clear();
    for (const Personaje &p : filtrada) {
        auto *fila = new QStandardItem;
        fila->setData(p.nombre, rolNombre);
        fila->setData(p.nombre, Qt::DisplayRole);
        const QString detalle = Plural::escenas(p.escenasIds.size()) + QStringLiteral(" · ")
            + QString::number(p.porcentaje) + u'%';
        fila->setData(detalle, rolDetalle);
        fila->setData(Personaje::iniciales(p.nombre), rolIniciales);
        fila->setData(m_e.sel == p.nombre, rolElegido);
        fila->setData(entradaReparto(catalogo, p.nombre).has_value(), rolEnReparto);
        m_modelo->appendRow(fila);
    }
}
