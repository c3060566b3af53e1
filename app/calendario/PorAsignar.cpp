#include "PorAsignar.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

FichaStrip::FichaStrip(CalendarioRodaje::Item item, const DatosStrip &datos, bool seleccionada,
                       QWidget *padre)
    : QLabel(padre)
    , m_item(std::move(item))
    , m_seleccionada(seleccionada)
{
    setObjectName(QStringLiteral("ficha"));
    const QString texto
        = datos.numero.isEmpty() ? datos.texto : datos.numero + QStringLiteral("  ") + datos.texto;
    setText(texto);
    setAutoFillBackground(true);
    QPalette colores = palette();
    colores.setColor(QPalette::Window, datos.fondo);
    colores.setColor(QPalette::WindowText, datos.colorTexto);
    setPalette(colores);
    setContentsMargins(4, 4, 4, 4);
    setMinimumHeight(24);
}

void FichaStrip::mousePressEvent(QMouseEvent *evento)
{
    if (evento->button() == Qt::LeftButton)
        Q_EMIT clic(m_item, evento->modifiers().testFlag(Qt::ControlModifier));
    QLabel::mousePressEvent(evento);
}

void FichaStrip::contextMenuEvent(QContextMenuEvent *evento)
{
    Q_EMIT menu(m_item, evento->globalPos());
    evento->accept();
}

void FichaStrip::paintEvent(QPaintEvent *evento)
{
    QLabel::paintEvent(evento);
    if (!m_seleccionada)
        return;
    QPainter pintor(this);
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.setPen(QPen(QColor(255, 149, 0), 2));
    pintor.setBrush(Qt::NoBrush);
    pintor.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 3, 3);
}

void FichaStrip::mouseDoubleClickEvent(QMouseEvent *evento)
{
    Q_EMIT dobleClic(m_item);
    QLabel::mouseDoubleClickEvent(evento);
}

PorAsignar::PorAsignar(const QList<CalendarioRodaje::Item> &items, const Datos &datos,
                       bool editable, const QSet<QString> &seleccion, QWidget *padre)
    : QWidget(padre)
{
    setFixedWidth(260);
    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(12, 12, 12, 12);
    columna->setSpacing(8);

    auto *cabecera = new QHBoxLayout;
    auto *titulo = new QLabel(tr("Por asignar"));
    QFont negrita = titulo->font();
    negrita.setBold(true);
    titulo->setFont(negrita);
    const qsizetype escenas
        = std::count_if(items.begin(), items.end(), [](const CalendarioRodaje::Item &item) {
              return item.tipo != CalendarioRodaje::Tipo::banner;
          });
    auto *cuenta = new QLabel(QString::number(escenas));
    cuenta->setObjectName(QStringLiteral("cuenta"));
    cuenta->setForegroundRole(QPalette::PlaceholderText);
    cabecera->addWidget(titulo);
    cabecera->addWidget(cuenta);
    cabecera->addStretch();
    columna->addLayout(cabecera);

    if (editable) {
        auto *banner = new QPushButton(tr("+ Banner"));
        banner->setObjectName(QStringLiteral("nuevoBanner"));
        banner->setAutoDefault(false);
        connect(banner, &QPushButton::clicked, this, &PorAsignar::nuevoBanner);
        columna->addWidget(banner, 0, Qt::AlignLeft);
    }

    auto *desplazable = new QScrollArea;
    desplazable->setWidgetResizable(true);
    desplazable->setFrameShape(QFrame::NoFrame);
    auto *lista = new QWidget;
    auto *pila = new QVBoxLayout(lista);
    pila->setContentsMargins(0, 0, 0, 0);
    pila->setSpacing(3);
    if (items.isEmpty()) {
        auto *vacia = new QLabel(tr("Todas las escenas están agendadas."));
        vacia->setObjectName(QStringLiteral("vacia"));
        vacia->setForegroundRole(QPalette::PlaceholderText);
        vacia->setContentsMargins(0, 20, 0, 0);
        pila->addWidget(vacia, 0, Qt::AlignHCenter);
    }
    for (const CalendarioRodaje::Item &item : items) {
        auto *ficha = new FichaStrip(item, datos(item), seleccion.contains(item.id));
        connect(ficha, &FichaStrip::clic, this, &PorAsignar::clic);
        connect(ficha, &FichaStrip::menu, this, &PorAsignar::menu);
        connect(ficha, &FichaStrip::dobleClic, this, [this](const CalendarioRodaje::Item &item) {
            if (item.tipo == CalendarioRodaje::Tipo::banner)
                Q_EMIT editarBanner(item.id);
        });
        pila->addWidget(ficha);
    }
    pila->addStretch();
    desplazable->setWidget(lista);
    columna->addWidget(desplazable, 1);
}
