/*
 * Edits working copies of the script's spelling languages and the user's underline choice, and
 * sends them to the session only on saving. The constructor fills the copies, builds one row per
 * entry of the language table and wires the switches to alternar, which edits the language list
 * and refreshes the note below it. Searching hides or shows existing rows and touches no choice.
 * Saving collects the changes, closes the sheet and starts a coroutine that waits for the session
 * and reports a failure on the parent window.
 */
#include "VistaConfigOrtografia.h"

#include "ajustes/VistaConfiguracion.h"
#include "comun/Blancos.h"
#include "escritura/CorrectorGuion.h"
#include "plataforma/Escritorio.h"
#include "plataforma/ServicioOrtografia.h"
#include "sesion/ConfiguracionGuion.h"
#include "sesion/SesionGuion.h"
#include "ventana/MotivosControles.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QFont letra(int pixeles, QFont::Weight peso = QFont::Normal)
{
    QFont fuente;
    fuente.setPixelSize(pixeles);
    fuente.setWeight(peso);
    return fuente;
}

QLabel *nota(const QString &texto)
{
    auto *etiqueta = new QLabel(texto);
    etiqueta->setFont(letra(11));
    etiqueta->setForegroundRole(QPalette::PlaceholderText);
    etiqueta->setWordWrap(true);
    return etiqueta;
}

QFrame *divisor()
{
    auto *linea = new QFrame;
    linea->setFrameShape(QFrame::HLine);
    linea->setFrameShadow(QFrame::Sunken);
    return linea;
}

// The change goes to the session once the sheet is gone; the window shows what went wrong.
QCoro::Task<> guardarDespues(QPointer<SesionGuion> sesion, QJsonObject cambios,
                             QPointer<QWidget> ventana)
{
    // The arguments are held by value in the coroutine, so they outlast the sheet while the save
    // is awaited. The session and the window are QPointers, which read as null if either object is
    // destroyed in the meantime.
    const std::optional<QString> fallo
        = co_await VistaConfiguracion::guardarCambios(sesion, cambios);
    // An empty optional means the save went through; a value is the text to show.
    if (!fallo)
        co_return;
    Escritorio::Aviso alerta;
    alerta.texto = *fallo;
    alerta.objeto = u"alertaOrtografia"_s;
    alerta.padre = ventana;
    alerta.suelto = true;
    alerta.modalidad = Qt::WindowModal;
    Escritorio::actual().abrirAviso(alerta);
}

} // namespace

// The table is built on the first call and then shared, so references to it stay valid and the
// names keep the translation in force at that moment. The codes are all lower-case, which visibles
// relies on, and the row order is the order on screen.
const QList<QPair<QString, QString>> &VistaConfigOrtografia::todos()
{
    static const QList<QPair<QString, QString>> tabla {
        {u"es-mx"_s, tr("Español (México)")},
        {u"es-419"_s, tr("Español (América Latina)")},
        {u"es-ar"_s, tr("Español (Argentina)")},
        {u"es-bo"_s, tr("Español (Bolivia)")},
        {u"es-cl"_s, tr("Español (Chile)")},
        {u"es-co"_s, tr("Español (Colombia)")},
        {u"es-cr"_s, tr("Español (Costa Rica)")},
        {u"es-cu"_s, tr("Español (Cuba)")},
        {u"es-ec"_s, tr("Español (Ecuador)")},
        {u"es-sv"_s, tr("Español (El Salvador)")},
        {u"es-es"_s, tr("Español (España)")},
        {u"es-us"_s, tr("Español (Estados Unidos)")},
        {u"es-gt"_s, tr("Español (Guatemala)")},
        {u"es-hn"_s, tr("Español (Honduras)")},
        {u"es-ni"_s, tr("Español (Nicaragua)")},
        {u"es-pa"_s, tr("Español (Panamá)")},
        {u"es-py"_s, tr("Español (Paraguay)")},
        {u"es-pe"_s, tr("Español (Perú)")},
        {u"es-pr"_s, tr("Español (Puerto Rico)")},
        {u"es-do"_s, tr("Español (República Dominicana)")},
        {u"es-uy"_s, tr("Español (Uruguay)")},
        {u"es-ve"_s, tr("Español (Venezuela)")},
        {u"en-us"_s, tr("Inglés (Estados Unidos)")},
        {u"en-gb"_s, tr("Inglés (Reino Unido)")},
        {u"en-ca"_s, tr("Inglés (Canadá)")},
        {u"en-au"_s, tr("Inglés (Australia)")},
        {u"en-za"_s, tr("Inglés (Sudáfrica)")},
        {u"de"_s, tr("Alemán (Alemania)")},
        {u"de-at"_s, tr("Alemán (Austria)")},
        {u"de-ch"_s, tr("Alemán (Suiza)")},
        {u"nds"_s, tr("Bajo alemán")},
        {u"br"_s, tr("Bretón")},
        {u"ca"_s, tr("Catalán")},
        {u"ca-valencia"_s, tr("Catalán (valenciano)")},
        {u"da"_s, tr("Danés")},
        {u"et"_s, tr("Estonio")},
        {u"eu"_s, tr("Euskera")},
        {u"fo"_s, tr("Feroés")},
        {u"fr"_s, tr("Francés")},
        {u"fy"_s, tr("Frisón")},
        {u"fur"_s, tr("Friulano")},
        {u"gd"_s, tr("Gaélico escocés")},
        {u"gl"_s, tr("Gallego")},
        {u"ia"_s, tr("Interlingua")},
        {u"ie"_s, tr("Interlingue")},
        {u"ga"_s, tr("Irlandés")},
        {u"is"_s, tr("Islandés")},
        {u"it"_s, tr("Italiano")},
        {u"la"_s, tr("Latín")},
        {u"lb"_s, tr("Luxemburgués")},
        {u"nl"_s, tr("Neerlandés")},
        {u"nb"_s, tr("Noruego (bokmål)")},
        {u"nn"_s, tr("Noruego (nynorsk)")},
        {u"oc"_s, tr("Occitano")},
        {u"pt"_s, tr("Portugués (Brasil)")},
        {u"pt-pt"_s, tr("Portugués (Portugal)")},
        {u"sv"_s, tr("Sueco")},
        {u"sv-fi"_s, tr("Sueco (Finlandia)")},
    };
    return tabla;
}

// Scans the table for an exact match, so case matters: "de-ch" gives "Alemán (Suiza)", while
// "DE-CH" comes back unchanged.
QString VistaConfigOrtografia::nombre(const QString &codigo)
{
    for (const auto &[clave, nombre] : todos())
        if (clave == codigo)
            return nombre;
    return codigo;
}

// Lower-cases the search text and the names but not the codes, which already are. A search for
// "De-" becomes "de-" and keeps de-at and de-ch; a blank search keeps the whole table.
QList<QPair<QString, QString>> VistaConfigOrtografia::visibles(const QString &filtro)
{
    const QString buscado = Blancos::sinEspaciosNiTabuladores(filtro).toLower();
    if (buscado.isEmpty())
        return todos();
    QList<QPair<QString, QString>> filas;
    for (const auto &fila : todos())
        if (fila.first.contains(buscado) || fila.second.toLower().contains(buscado))
            filas.append(fila);
    return filas;
}

VistaConfigOrtografia::VistaConfigOrtografia(SesionGuion &sesion, QWidget *padre)
    : VistaConfigOrtografia(sesion, ServicioOrtografia::shared().disponibles(), padre)
{ }

// Copies the languages and the underline setting from the session, so toggling changes only this
// sheet and cancelling needs no undo. A stored code that the table lacks gets no row, but it stays
// in m_idiomas and is saved back with the rest.
VistaConfigOrtografia::VistaConfigOrtografia(SesionGuion &sesion, const QStringList &disponibles,
                                             QWidget *padre)
    : QDialog(padre)
    , m_sesion(&sesion)
    , m_idiomas(sesion.configuracion().idiomasOrtografia)
    , m_subrayado(sesion.configuracion().subrayadoOrtografia)
{
    setObjectName(u"vistaConfigOrtografia"_s);
    setWindowTitle(tr("Configuración de ortografía"));
    setFixedWidth(ancho);
    const bool lector = sesion.soloLectura();
    auto *pila = new QVBoxLayout(this);
    pila->setContentsMargins(0, 0, 0, 0);
    pila->setSpacing(0);

    auto *titulo = new QLabel(tr("Configuración de ortografía"));
    titulo->setFont(letra(15, QFont::DemiBold));
    titulo->setContentsMargins(16, 16, 16, 16);
    pila->addWidget(titulo);
    pila->addWidget(divisor());

    auto *cuerpo = new QVBoxLayout;
    cuerpo->setContentsMargins(16, 16, 16, 16);
    cuerpo->setSpacing(12);
    if (lector) {
        QLabel *soloEditor = nota(VistaConfiguracion::avisoSoloLectura());
        soloEditor->setObjectName(u"soloEditor"_s);
        cuerpo->addWidget(soloEditor);
    }
    auto *rotulo = new QLabel(tr("Idiomas activos"));
    rotulo->setFont(letra(12, QFont::Bold));
    cuerpo->addWidget(rotulo);
    m_buscar = new QLineEdit;
    m_buscar->setObjectName(u"buscar"_s);
    m_buscar->setPlaceholderText(tr("Buscar idioma"));
    m_buscar->setClearButtonEnabled(true);
    cuerpo->addWidget(m_buscar);

    auto *desplazable = new QScrollArea;
    desplazable->setObjectName(u"listaIdiomas"_s);
    desplazable->setFixedHeight(220);
    desplazable->setWidgetResizable(true);
    m_lista = new QWidget;
    auto *filas = new QVBoxLayout(m_lista);
    filas->setContentsMargins(6, 4, 6, 4);
    filas->setSpacing(4);
    // Every row is created here once, in table order; filtrar later changes only its visibility,
    // so a hidden row keeps its switch state.
    for (const auto &[codigo, nombre] : todos()) {
        auto *fila = new QWidget;
        fila->setObjectName(codigo);
        auto *linea = new QHBoxLayout(fila);
        linea->setContentsMargins(0, 0, 0, 0);
        auto *interruptor = new QCheckBox(nombre);
        interruptor->setObjectName(u"idioma"_s);
        // The state is set before the signal is connected. In the other order an active language
        // would run alternar, which writes to m_nota before that label has been created.
        interruptor->setChecked(m_idiomas.contains(codigo));
        connect(interruptor, &QCheckBox::toggled, this,
                [this, codigo = codigo](bool activo) { alternar(codigo, activo); });
        linea->addWidget(interruptor);
        // The mark is only information: the switch stays as usable as the others, and a language
        // without a dictionary here is saved like them.
        if (!CorrectorGuion::idiomaDelMac(codigo, disponibles)) {
            QLabel *falta = nota(tr("No disponible en este equipo"));
            falta->setObjectName(u"noDisponible"_s);
            falta->setWordWrap(false);
            linea->addWidget(falta);
        }
        linea->addStretch();
        filas->addWidget(fila);
        m_filas.insert(codigo, fila);
        m_interruptores.insert(codigo, interruptor);
    }
    filas->addStretch();
    desplazable->setWidget(m_lista);
    // Only the list goes through this call, with the read-only notice as the reason for a reader.
    // The search field and the underline switch are left out, so a reader can still use both.
    MotivosControles::habilitar(*desplazable,
                                lector ? VistaConfiguracion::avisoSoloLectura() : QString());
    cuerpo->addWidget(desplazable);
    m_nota = nota(QString());
    m_nota->setObjectName(u"notaIdiomas"_s);
    cuerpo->addWidget(m_nota);
    cuerpo->addWidget(divisor());

    auto *filaSubrayado = new QHBoxLayout;
    m_interruptorSubrayado = new QCheckBox(tr("Mostrar errores subrayados mientras se escribe"));
    m_interruptorSubrayado->setObjectName(u"subrayado"_s);
    m_interruptorSubrayado->setChecked(m_subrayado);
    connect(m_interruptorSubrayado, &QCheckBox::toggled, this,
            [this](bool activo) { m_subrayado = activo; });
    filaSubrayado->addWidget(m_interruptorSubrayado);
    filaSubrayado->addStretch();
    auto *insignia = new QLabel(tr("Sólo para ti"));
    insignia->setObjectName(u"soloParaTi"_s);
    insignia->setFont(letra(10, QFont::DemiBold));
    insignia->setStyleSheet(
        u"QLabel { background: rgba(128, 128, 128, 38); border-radius: 8px; padding: 2px 6px; }"_s);
    filaSubrayado->addWidget(insignia);
    cuerpo->addLayout(filaSubrayado);
    cuerpo->addWidget(nota(
        tr("En un guion compartido esta opción es sólo tuya: no les cambia nada a los demás.")));
    pila->addLayout(cuerpo);
    pila->addWidget(divisor());

    auto *pie = new QHBoxLayout;
    pie->setContentsMargins(16, 16, 16, 16);
    pie->addStretch();
    auto *cancelar = new QPushButton(tr("Cancelar"));
    cancelar->setObjectName(u"cancelar"_s);
    cancelar->setAutoDefault(false);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    pie->addWidget(cancelar);
    auto *guardar = new QPushButton(tr("Guardar"));
    guardar->setObjectName(u"guardar"_s);
    // Being the default button, it also answers Return pressed in the search field.
    guardar->setDefault(true);
    connect(guardar, &QPushButton::clicked, this, &VistaConfigOrtografia::guardar);
    pie->addWidget(guardar);
    pila->addLayout(pie);

    connect(m_buscar, &QLineEdit::textChanged, this, &VistaConfigOrtografia::filtrar);
    actualizarNota();
}

// Asks visibles for the matching codes and sets each row's visibility from them. The map is sorted
// by code, but the rows keep their places in the layout, so the order on screen does not change.
void VistaConfigOrtografia::filtrar(const QString &filtro)
{
    QStringList mostrados;
    for (const auto &fila : visibles(filtro))
        mostrados.append(fila.first);
    for (auto it = m_filas.cbegin(); it != m_filas.cend(); ++it)
        it.value()->setVisible(mostrados.contains(it.key()));
}

// Adding checks for the code first, so it never creates a duplicate, and removeAll also clears any
// that came with the stored list. A language switched off and on again moves to the end: es-mx,
// en-us becomes en-us, es-mx.
void VistaConfigOrtografia::alternar(const QString &codigo, bool activo)
{
    if (activo) {
        if (!m_idiomas.contains(codigo))
            m_idiomas.append(codigo);
    } else {
        m_idiomas.removeAll(codigo);
    }
    actualizarNota();
}

// Follows m_idiomas and not the visible rows, so an active language hidden by the search still
// counts.
void VistaConfigOrtografia::actualizarNota()
{
    m_nota->setText(m_idiomas.isEmpty()
                        ? tr("Ninguno (no se revisa la ortografía)")
                        : tr("Una palabra se marca como error sólo si NO existe en ninguno de los "
                             "idiomas activos — puedes dejar varios prendidos a la vez."));
}

void VistaConfigOrtografia::guardar()
{
    QJsonObject cambios {{u"ortografia_subrayado_activo"_s, m_subrayado}};
    // The permission is asked again at saving time, not remembered from construction. For a
    // reader, or with the session gone, the language key is left out and the change holds the
    // underline alone.
    if (m_sesion && !m_sesion->soloLectura())
        cambios.insert(u"ortografia_idiomas"_s, QJsonArray::fromStringList(m_idiomas));
    // The alert needs the parent window, because the sheet itself is closed by the time a failure
    // can show.
    const QPointer<QWidget> ventana = parentWidget();
    accept();
    // The task is not awaited: a QCoro coroutine starts at once and carries on after its Task
    // object is dropped, so this method returns without waiting for the save to finish.
    guardarDespues(m_sesion, cambios, ventana);
}
