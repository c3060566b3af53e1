/*
 * Builds the settings form from top to bottom in one constructor and acts on each choice as it is
 * made. An appearance click is written to QSettings and then applied to the running application,
 * while a language change goes to IdiomaApp and brings up the restart offer. The storage section
 * is a widget of its own that only asks for work through signals, which are answered here with
 * calls to Biblioteca and Sincronizacion. The account button keeps no state: its label and its
 * action both come from asking Cuenta whether there is a session.
 */
#include "AjustesGenerales.h"

#include "ajustes/AjustesGuardado.h"
#include "ajustes/Apariencia.h"
#include "ajustes/IdiomaApp.h"
#include "almacen/Biblioteca.h"
#include "almacen/Sincronizacion.h"
#include "comun/Idioma.h"
#include "servicio/Cuenta.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QStringList>
#include <QVBoxLayout>

namespace {

QFrame *divisor()
{
    auto *linea = new QFrame;
    linea->setFrameShape(QFrame::HLine);
    linea->setFrameShadow(QFrame::Sunken);
    return linea;
}

// A wrapped caption in the placeholder colour at nine tenths of the default label size: a 10 point
// font becomes 9 points.
QLabel *leyenda(const QString &texto)
{
    auto *etiqueta = new QLabel(texto);
    etiqueta->setWordWrap(true);
    etiqueta->setForegroundRole(QPalette::PlaceholderText);
    QFont letra = etiqueta->font();
    letra.setPointSizeF(letra.pointSizeF() * 0.9);
    etiqueta->setFont(letra);
    return etiqueta;
}

} // namespace

AjustesGenerales::AjustesGenerales(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ajustes"));
    setWindowTitle(tr("Ajustes"));
    setFixedWidth(ancho);
    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(20, 20, 20, 20);

    // 1. The appearance, as one segmented choice.
    auto *filaApariencia = new QHBoxLayout;
    filaApariencia->addWidget(new QLabel(tr("Apariencia")));
    filaApariencia->addStretch();
    m_apariencia = new QButtonGroup(this);
    const QString elegida = Apariencia::elegida();
    const QList<Apariencia::Opcion> opciones = Apariencia::opciones();
    for (int i = 0; i < opciones.size(); ++i) {
        auto *segmento = new QPushButton(opciones.at(i).etiqueta);
        segmento->setObjectName(QStringLiteral("apariencia-") + opciones.at(i).identificador);
        segmento->setCheckable(true);
        segmento->setChecked(opciones.at(i).identificador == elegida);
        // The position in the list is the button's id, and elegirApariencia uses it to index a
        // fresh call of opciones(), so both calls must give the same order. The group is exclusive
        // by default, so checking one segment releases the others.
        m_apariencia->addButton(segmento, i);
        filaApariencia->addWidget(segmento);
    }
    connect(m_apariencia, &QButtonGroup::idClicked, this, &AjustesGenerales::elegirApariencia);
    columna->addLayout(filaApariencia);
    columna->addWidget(divisor());

    // 3-4. The language, starting from the one in use.
    auto *filaIdioma = new QHBoxLayout;
    filaIdioma->addWidget(new QLabel(tr("Idioma")));
    m_idioma = new QComboBox;
    m_idioma->setObjectName(QStringLiteral("idioma"));
    for (const IdiomaApp::Disponible &idioma : IdiomaApp::disponibles())
        m_idioma->addItem(idioma.nombre, idioma.codigo);
    m_idiomaElegido = Idioma::actual();
    // findData gives -1 when the language in use is not offered, and qMax turns that into the
    // first entry. m_idiomaElegido still holds the real code, so picking that first entry counts
    // as a change.
    m_idioma->setCurrentIndex(qMax(0, m_idioma->findData(m_idiomaElegido)));
    // activated fires only when the user picks an entry, so setting the index from code never
    // reaches elegirIdioma.
    connect(m_idioma, &QComboBox::activated, this, &AjustesGenerales::elegirIdioma);
    filaIdioma->addWidget(m_idioma, 1);
    columna->addLayout(filaIdioma);
    columna->addWidget(leyenda(tr("Cambia los menús de la app y el idioma de tu cuenta de "
                                  "Tavorline.")));
    columna->addWidget(divisor());

    // 6. Local storage. The library loads again where the scripts now are; queued, so the click
    // that changed the setting returns before the folders are read.
    auto *guardado = new AjustesGuardado;
    connect(
        guardado, &AjustesGuardado::recargaPedida, this, [] { Biblioteca::shared().cargar(); },
        Qt::QueuedConnection);
    connect(
        guardado, &AjustesGuardado::sincronizacionPedida, this,
        [] { Sincronizacion::shared().sincronizar(false); }, Qt::QueuedConnection);
    columna->addWidget(guardado);

    // 7. The restart offer, once the language has changed here.
    m_reinicio = new QWidget;
    m_reinicio->setObjectName(QStringLiteral("reinicio"));
    auto *filaReinicio = new QVBoxLayout(m_reinicio);
    filaReinicio->setContentsMargins(0, 0, 0, 0);
    auto *textoReinicio = new QLabel(tr("Reinicia la app para ver los menús en el nuevo idioma."));
    textoReinicio->setWordWrap(true);
    filaReinicio->addWidget(textoReinicio);
    auto *reiniciar = new QPushButton(tr("Reiniciar ahora"));
    reiniciar->setObjectName(QStringLiteral("reiniciar"));
    // The click is only passed on as a signal; quitting and starting again is left to whoever is
    // connected to reinicioPedido.
    connect(reiniciar, &QPushButton::clicked, this, &AjustesGenerales::reinicioPedido);
    filaReinicio->addWidget(reiniciar, 0, Qt::AlignLeft);
    // Stays hidden until elegirIdioma accepts a different language.
    m_reinicio->setVisible(false);
    columna->addWidget(m_reinicio);
    columna->addWidget(divisor());

    // 9. The account.
    m_cuenta = new QPushButton;
    m_cuenta->setObjectName(QStringLiteral("cuenta"));
    // The session is checked at the moment of the click, not taken from the button's text, so the
    // action fits the state of the account even if the label were behind.
    connect(m_cuenta, &QPushButton::clicked, this, [] {
        if (Cuenta::shared().conSesion())
            Cuenta::shared().cerrarConfirmando();
        else
            Cuenta::shared().iniciarEnNavegador();
    });
    connect(&Cuenta::shared(), &Cuenta::tokenCambiado, this, &AjustesGenerales::actualizarCuenta);
    columna->addWidget(m_cuenta, 0, Qt::AlignLeft);
    // The button was created without text; this first call gives it one, and tokenCambiado repeats
    // the call later.
    actualizarCuenta();
}

void AjustesGenerales::elegirApariencia(int indice)
{
    const QList<Apariencia::Opcion> opciones = Apariencia::opciones();
    if (indice < 0 || indice >= opciones.size())
        return;
    // Stored before aplicar(), which takes no argument and reads the choice back from the
    // settings. In the other order the previous appearance would be applied.
    QSettings().setValue(QStringLiteral("apariencia"), opciones.at(indice).identificador);
    Apariencia::aplicar();
}

void AjustesGenerales::elegirIdioma(int indice)
{
    const QString codigo = m_idioma->itemData(indice).toString();
    // Choosing the language already chosen is no change.
    if (codigo == m_idiomaElegido)
        return;
    // Remembered here so that the next pick is compared with this one and not with the language
    // the window opened with.
    m_idiomaElegido = codigo;
    IdiomaApp::cambiar(codigo);
    m_reinicio->setVisible(true);
}

void AjustesGenerales::actualizarCuenta()
{
    if (Cuenta::shared().conSesion()) {
        m_cuenta->setText(tr("Cerrar sesión"));
        m_cuenta->setEnabled(true);
        return;
    }
    m_cuenta->setText(tr("Iniciar sesión en Tavorline"));
    m_cuenta->setEnabled(true);
}
