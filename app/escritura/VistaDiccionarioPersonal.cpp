/*
 * Lists the personal dictionary and lets the user add and remove words. The constructor builds the
 * fixed parts, connects the session's change signal to redibujar and draws the first list. Adding
 * and removing go to the session and the corrector and do not edit the list directly; it is
 * rebuilt when the session reports that the dictionary changed. Both objects are held through
 * QPointer, so each is checked before use.
 */
#include "VistaDiccionarioPersonal.h"

#include "escritura/CorrectorGuion.h"
#include "sesion/SesionGuion.h"

#include <QCollator>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QFont letraDiccionario(int pixeles, QFont::Weight peso = QFont::Normal)
{
    QFont fuente;
    fuente.setPixelSize(pixeles);
    fuente.setWeight(peso);
    return fuente;
}

QFrame *divisorDiccionario()
{
    auto *linea = new QFrame;
    linea->setFrameShape(QFrame::HLine);
    linea->setFrameShadow(QFrame::Sunken);
    return linea;
}

} // namespace

// Only the ends are trimmed, and tabs are kept: "  Ñandú " becomes "ñandú". Trimming comes first
// so that leading blanks do not use up the length limit, and the cut comes last so that the limit
// holds for the final text.
QString VistaDiccionarioPersonal::limpia(const QString &nueva)
{
    QString palabra = nueva;
    auto borde = [](QChar c) {
        return c == u' ' || c == u'\n' || c == u'\r';
    };
    while (!palabra.isEmpty() && borde(palabra.front()))
        palabra.remove(0, 1);
    while (!palabra.isEmpty() && borde(palabra.back()))
        palabra.chop(1);
    return palabra.toLower().left(largoMaximo);
}

// A collator is used because comparing character codes would put "árbol" after "zapato", where
// Spanish rules put it before. Words that compare equal keep the order the session gave them.
QStringList VistaDiccionarioPersonal::ordenadas(const QStringList &palabras)
{
    QStringList copia = palabras;
    QCollator collator;
    std::stable_sort(copia.begin(), copia.end(), [&collator](const QString &a, const QString &b) {
        return collator.compare(a, b) < 0;
    });
    return copia;
}

VistaDiccionarioPersonal::VistaDiccionarioPersonal(SesionGuion &sesion, CorrectorGuion &corrector,
                                                   QWidget *padre)
    : QDialog(padre)
    , m_sesion(&sesion)
    , m_corrector(&corrector)
{
    setObjectName(u"vistaDiccionarioPersonal"_s);
    setWindowTitle(tr("Diccionario personal"));
    setFixedWidth(ancho);
    auto *pila = new QVBoxLayout(this);
    pila->setContentsMargins(0, 0, 0, 0);
    pila->setSpacing(0);

    auto *cabecera = new QVBoxLayout;
    cabecera->setContentsMargins(16, 16, 16, 16);
    cabecera->setSpacing(4);
    auto *titulo = new QLabel(tr("Diccionario personal"));
    titulo->setFont(letraDiccionario(15, QFont::DemiBold));
    cabecera->addWidget(titulo);
    auto *explicacion = new QLabel(tr("Palabras que nunca se marcan como error — vale para todos "
                                      "tus guiones, no sólo éste."));
    explicacion->setFont(letraDiccionario(11));
    explicacion->setForegroundRole(QPalette::PlaceholderText);
    explicacion->setWordWrap(true);
    cabecera->addWidget(explicacion);
    pila->addLayout(cabecera);
    pila->addWidget(divisorDiccionario());

    auto *fila = new QHBoxLayout;
    fila->setContentsMargins(16, 16, 16, 16);
    m_nueva = new QLineEdit;
    m_nueva->setObjectName(u"nueva"_s);
    m_nueva->setPlaceholderText(tr("Agregar una palabra…"));
    fila->addWidget(m_nueva);
    m_agregar = new QPushButton(tr("Agregar"));
    m_agregar->setObjectName(u"agregar"_s);
    m_agregar->setAutoDefault(false);
    m_agregar->setEnabled(false);
    fila->addWidget(m_agregar);
    pila->addLayout(fila);
    pila->addWidget(divisorDiccionario());

    // This layout holds only the list, so redibujar can replace it in place between the two
    // dividers.
    m_contenedor = new QVBoxLayout;
    m_contenedor->setContentsMargins(0, 0, 0, 0);
    pila->addLayout(m_contenedor);
    pila->addWidget(divisorDiccionario());

    auto *pie = new QHBoxLayout;
    pie->setContentsMargins(16, 16, 16, 16);
    pie->addStretch();
    auto *listo = new QPushButton(tr("Listo"));
    listo->setObjectName(u"listo"_s);
    // Push buttons in a dialog are auto-default unless told otherwise, and Return in the field
    // would then press one besides adding the word.
    listo->setAutoDefault(false);
    connect(listo, &QPushButton::clicked, this, &QDialog::accept);
    pie->addWidget(listo);
    pila->addLayout(pie);

    // Uses the same cleaning as agregar, so text made only of spaces leaves the button disabled.
    connect(m_nueva, &QLineEdit::textChanged, this,
            [this](const QString &texto) { m_agregar->setEnabled(!limpia(texto).isEmpty()); });
    // Return in the field adds the word; it does not close the sheet.
    connect(m_nueva, &QLineEdit::returnPressed, this, &VistaDiccionarioPersonal::agregar);
    connect(m_agregar, &QPushButton::clicked, this, &VistaDiccionarioPersonal::agregar);
    connect(&sesion, &SesionGuion::diccionarioCambiado, this, &VistaDiccionarioPersonal::redibujar);
    // Draws the first list; it must come after m_contenedor exists, since the list is added to it.
    redibujar();
}

void VistaDiccionarioPersonal::agregar()
{
    const QString palabra = limpia(m_nueva->text());
    // The duplicate check uses the cleaned word, so typing "Casa" when "casa" is stored adds
    // nothing. The field is cleared below in every case.
    if (!palabra.isEmpty() && m_sesion && !m_sesion->diccionario().contains(palabra)) {
        // While the corrector lives, the word is accepted and then added through it; otherwise it
        // goes straight to the session.
        if (m_corrector) {
            m_corrector->aceptar(palabra);
            m_corrector->agregarAlDiccionario(palabra);
        } else {
            m_sesion->agregarAlDiccionario(palabra);
        }
    }
    m_nueva->clear();
}

// The session gets the word exactly as listed, so that it matches the stored entry; the corrector
// gets it in lower case, the form agregar passes to it.
void VistaDiccionarioPersonal::quitar(const QString &palabra)
{
    if (m_sesion)
        m_sesion->quitarDelDiccionario(palabra);
    if (m_corrector)
        m_corrector->olvidar(palabra.toLower());
}

void VistaDiccionarioPersonal::redibujar()
{
    // The QPointer is null on the first call, and deleting null does nothing. Later, deleting the
    // old widget also takes it out of the layout.
    delete m_lista;
    const QStringList palabras = m_sesion ? ordenadas(m_sesion->diccionario()) : QStringList();
    if (palabras.isEmpty()) {
        auto *vacio = new QLabel(tr("Todavía no agregaste ninguna palabra."));
        vacio->setObjectName(u"vacio"_s);
        vacio->setAlignment(Qt::AlignCenter);
        vacio->setForegroundRole(QPalette::PlaceholderText);
        vacio->setContentsMargins(24, 24, 24, 24);
        m_lista = vacio;
    } else {
        auto *desplazable = new QScrollArea;
        desplazable->setObjectName(u"palabras"_s);
        desplazable->setFixedHeight(240);
        desplazable->setWidgetResizable(true);
        desplazable->setFrameShape(QFrame::NoFrame);
        auto *contenido = new QWidget;
        auto *filas = new QVBoxLayout(contenido);
        filas->setContentsMargins(16, 6, 16, 6);
        for (const QString &palabra : palabras) {
            auto *linea = new QHBoxLayout;
            auto *texto = new QLabel(palabra);
            texto->setObjectName(u"palabra"_s);
            // Without this, a word containing HTML tags could be rendered as rich text instead of
            // shown as typed.
            texto->setTextFormat(Qt::PlainText);
            linea->addWidget(texto);
            linea->addStretch();
            auto *quitar = new QPushButton(tr("Quitar"));
            quitar->setObjectName(u"quitar"_s);
            quitar->setFlat(true);
            quitar->setAutoDefault(false);
            quitar->setCursor(Qt::PointingHandCursor);
            // Queued: the list this button lives in is drawn again by the removal.
            connect(quitar, &QPushButton::clicked, this, [this, palabra] {
                // Each lambda holds its own copy of the word, so it outlives the button. The call
                // needs the explicit this because the local button named quitar hides the method.
                QMetaObject::invokeMethod(
                    this, [this, palabra] { this->quitar(palabra); }, Qt::QueuedConnection);
            });
            linea->addWidget(quitar);
            filas->addLayout(linea);
        }
        filas->addStretch();
        desplazable->setWidget(contenido);
        m_lista = desplazable;
    }
    m_contenedor->addWidget(m_lista);
}
