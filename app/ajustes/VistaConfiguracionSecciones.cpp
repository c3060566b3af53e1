/*
 * Builds the controls of the page, continuation, scene, breakdown, writing and focus sections,
 * along with the control makers that the production sections share. A control bound to the draft
 * works in a loop: its signal calls a setter, the setter changes the draft and redraws, and the
 * refresher registered with alRedibujar reads the value back into the control. The refresher is
 * also what gives such a control its first value, so it must run once the section is built. The
 * two switches of this computer and the focus options stay outside the draft, in members of the
 * sheet.
 */
#include "VistaConfiguracion.h"

#include "ajustes/PozoColor.h"
#include "produccion/Desglose.h"
#include "sesion/ConfiguracionGuion.h"
#include "ventana/MotivosControles.h"
#include "ventana/OpcionesEnfoque.h"
#include "ventana/VentanaEditor.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

constexpr int anchoInterruptor = 220;
constexpr int anchoEtiqueta = 140;
constexpr int anchoPosicion = 280;
constexpr int anchoFormato = 420;

// Used at 13 pixels for explanations, 11 for side remarks and 10 for the note on where a setting
// lives.
QLabel *secundarioSecciones(const QString &texto, int pixeles = 13)
{
    auto *etiqueta = new QLabel(texto);
    etiqueta->setWordWrap(true);
    QFont fuente = etiqueta->font();
    fuente.setPixelSize(pixeles);
    etiqueta->setFont(fuente);
    etiqueta->setForegroundRole(QPalette::PlaceholderText);
    return etiqueta;
}

// "Sólo para ti", "En este equipo" and the like under a control.
QLabel *dondeVive(const QString &texto)
{
    return secundarioSecciones(texto, 10);
}

// A nested layout of its own, so a control and the small note under it stay 4 pixels apart
// whatever the spacing of the column.
QVBoxLayout *bloque(QVBoxLayout *columna)
{
    auto *pila = new QVBoxLayout;
    pila->setSpacing(4);
    columna->addLayout(pila);
    return pila;
}

// Two flexible columns of labelled wells, filled row by row.
QGridLayout *rejillaColores()
{
    auto *rejilla = new QGridLayout;
    rejilla->setHorizontalSpacing(16);
    rejilla->setVerticalSpacing(8);
    rejilla->setColumnStretch(0, 1);
    rejilla->setColumnStretch(1, 1);
    return rejilla;
}

// Index 5 goes to row 2, column 1. The stretch at the end keeps the label next to its well when
// the column is wide.
void agregarPozo(QGridLayout *rejilla, int indice, const QString &etiqueta, PozoColor *pozo)
{
    auto *celda = new QHBoxLayout;
    celda->setSpacing(8);
    celda->addWidget(pozo);
    celda->addWidget(new QLabel(etiqueta));
    celda->addStretch();
    rejilla->addLayout(celda, indice / 2, indice % 2, Qt::AlignLeft);
}

} // namespace

// Returns a bare widget: the caller gives it a layout and fills it. Whatever is placed inside
// follows the read-only state, and whatever must stay usable for a read-only user goes directly
// into the column instead.
QWidget *VistaConfiguracion::grupoEditor(QVBoxLayout *columna)
{
    auto *grupo = new QWidget;
    grupo->setObjectName(QStringLiteral("grupoEditor"));
    columna->addWidget(grupo);
    // QPointer becomes null when the widget is destroyed, so a refresher that outlives the group
    // does nothing.
    QPointer<QWidget> debil(grupo);
    alRedibujar([this, debil] {
        // Checked at each redraw and not only when the group is built, so a change in the user's
        // rights reaches the controls. An empty reason is passed when editing is allowed.
        if (debil)
            MotivosControles::habilitar(*debil, soloLectura() ? avisoSoloLectura() : QString());
    });
    return grupo;
}

// Binds a check box to a Boolean of the draft. defecto only decides what is shown while the key is
// absent or of another type; it is not stored by showing it.
QCheckBox *VistaConfiguracion::interruptor(const QString &texto, const QString &clave, bool defecto)
{
    auto *caja = new QCheckBox(texto);
    caja->setObjectName(clave);
    connect(caja, &QCheckBox::toggled, this,
            [this, clave](bool marcado) { ponerBooleano(clave, marcado); });
    alRedibujar([this, caja, clave, defecto] {
        // toggled also fires for setChecked. Without the blocker, a new box whose key is absent
        // and whose default is true would go from off to on, store true in the draft, and make
        // "Guardar" send a key the user never touched.
        const QSignalBlocker sinAviso(caja);
        caja->setChecked(booleano(clave, defecto));
    });
    return caja;
}

// Binds a check box to a Boolean member of the sheet through a pointer to member. It has no
// refresher: the box takes the member's value when built, and after that only the box changes it
// here.
QCheckBox *VistaConfiguracion::interruptorLocal(const QString &texto,
                                                bool VistaConfiguracion::*campo, const char *nombre)
{
    auto *caja = new QCheckBox(texto);
    caja->setObjectName(QString::fromLatin1(nombre));
    // Set before the connection, so the starting value does not count as a change by the user.
    caja->setChecked(this->*campo);
    connect(caja, &QCheckBox::toggled, this, [this, campo](bool marcado) {
        this->*campo = marcado;
        redibujar();
    });
    return caja;
}

// Binds a line edit to a text of the draft, with defecto shown while none is stored.
QLineEdit *VistaConfiguracion::campoTexto(const QString &clave, const QString &defecto,
                                          qsizetype maximo)
{
    auto *campo = new QLineEdit;
    campo->setObjectName(clave);
    // The cut to `maximo` characters happens as the text is typed: the field shows what the
    // draft kept.
    connect(campo, &QLineEdit::textEdited, this,
            [this, clave, maximo](const QString &nuevo) { ponerTexto(clave, nuevo, maximo); });
    alRedibujar([this, campo, clave, defecto] {
        const QString guardado = texto(clave, defecto);
        // Leaves the field alone when it already matches, because setText would throw the cursor
        // to the end in the middle of a word.
        if (campo->text() != guardado)
            campo->setText(guardado);
    });
    return campo;
}

// A row of joined buttons of which one is chosen. Each option pairs the label shown with the value
// stored, so translating the label does not alter the saved setting.
QWidget *VistaConfiguracion::segmentos(const QString &clave, const QString &defecto,
                                       const QList<std::pair<QString, QString>> &opciones)
{
    auto *fila = new QWidget;
    fila->setObjectName(clave);
    auto *disposicion = new QHBoxLayout(fila);
    disposicion->setContentsMargins(0, 0, 0, 0);
    disposicion->setSpacing(0);
    auto *grupo = new QButtonGroup(fila);
    for (const auto &[etiqueta, valor] : opciones) {
        auto *segmento = new QPushButton(etiqueta);
        segmento->setObjectName(clave + QLatin1Char('-') + valor);
        segmento->setCheckable(true);
        segmento->setAutoDefault(false);
        grupo->addButton(segmento);
        disposicion->addWidget(segmento, 1);
        // A named copy for the lambda: a structured binding cannot be captured before C++20.
        const QString elegido = valor;
        // clicked comes from the user and not from setChecked, so the refresher below needs no
        // signal blocker. The option values are far shorter than 200 characters and are stored
        // uncut.
        connect(segmento, &QPushButton::clicked, this,
                [this, clave, elegido] { ponerTexto(clave, elegido, 200); });
    }
    alRedibujar([this, grupo, clave, defecto, opciones] {
        // A stored value that is no option leaves every segment off.
        const QString actual = texto(clave, defecto);
        // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted while
        // the states are set; otherwise the row could not end with every segment off.
        grupo->setExclusive(false);
        const QList<QAbstractButton *> botones = grupo->buttons();
        // Pairs button i with option i, which holds because the loop above adds the buttons in the
        // order of opciones. Inserting a button elsewhere would break the match.
        for (qsizetype i = 0; i < botones.size(); ++i)
            botones.at(i)->setChecked(opciones.at(i).second == actual);
        grupo->setExclusive(true);
    });
    return fila;
}

// Takes a reader and a writer instead of a key, so one kind of well serves scene types, breakdown
// categories and units, whose colours are stored in different shapes.
PozoColor *VistaConfiguracion::pozo(const QString &nombre, std::function<QColor()> leer,
                                    std::function<void(const QColor &)> escribir)
{
    auto *pozo = new PozoColor;
    pozo->setObjectName(nombre);
    connect(pozo, &PozoColor::colorElegido, this, escribir);
    alRedibujar([pozo, leer] { pozo->ponerColor(leer()); });
    return pozo;
}

QPushButton *VistaConfiguracion::boton(const QString &texto, const char *nombre,
                                       std::function<void()> accion)
{
    auto *boton = new QPushButton(texto);
    boton->setObjectName(QString::fromLatin1(nombre));
    // Push buttons in a QDialog are auto-default, so pressing Enter in a text field could
    // otherwise set one off.
    boton->setAutoDefault(false);
    connect(boton, &QPushButton::clicked, this, accion);
    return boton;
}

// The two switches and the position choice share one editor group, since none of them is personal.
void VistaConfiguracion::seccionPagina(QVBoxLayout *columna)
{
    QWidget *grupo = grupoEditor(columna);
    auto *pila = new QVBoxLayout(grupo);
    pila->setContentsMargins(0, 0, 0, 0);
    pila->addWidget(
        interruptor(tr("Mostrar número de página"), QStringLiteral("mostrar_numero_pagina"), true));
    pila->addWidget(interruptor(tr("Mostrar número de escena"),
                                QStringLiteral("mostrar_numero_escena"), false));
    const QString clave = QStringLiteral("posicion_numero_escena");
    QWidget *posicion = segmentos(clave, QStringLiteral("ambos"),
                                  {{tr("Izquierda"), QStringLiteral("izquierda")},
                                   {tr("Derecha"), QStringLiteral("derecha")},
                                   {tr("Ambos"), QStringLiteral("ambos")}});
    posicion->setFixedWidth(anchoPosicion);
    pila->addWidget(posicion);
    // The choice keeps and shows its value while scene numbers are off.
    alRedibujar([this, posicion] {
        // A missing or non-Boolean value counts as off, which agrees with the default of false
        // given to the switch above.
        const QJsonValue mostrar = m_borrador.value(QStringLiteral("mostrar_numero_escena"));
        posicion->setEnabled(mostrar.isBool() && mostrar.toBool());
    });
}

void VistaConfiguracion::seccionContinuaciones(QVBoxLayout *columna)
{
    QWidget *grupo = grupoEditor(columna);
    auto *pila = new QVBoxLayout(grupo);
    pila->setContentsMargins(0, 0, 0, 0);
    pila->addWidget(
        secundarioSecciones(tr("Cuando un diálogo no cabe en la página y sigue en la siguiente.")));
    // Both continuation rows have the same shape: a switch that is on by default and the text it
    // prints. The fixed widths line the two rows up.
    const auto fila = [this, pila](const QString &etiqueta, const QString &claveActiva,
                                   const QString &claveTexto, const QString &defecto) {
        auto *disposicion = new QHBoxLayout;
        QCheckBox *caja = interruptor(etiqueta, claveActiva, true);
        caja->setFixedWidth(anchoInterruptor);
        disposicion->addWidget(caja);
        // The label stays editable while its switch is off.
        QLineEdit *campo = campoTexto(claveTexto, defecto, 30);
        campo->setFixedWidth(anchoEtiqueta);
        disposicion->addWidget(campo);
        disposicion->addStretch();
        pila->addLayout(disposicion);
    };
    fila(tr("Al pie de la página"), QStringLiteral("continuacion_mas_activa"),
         QStringLiteral("continuacion_mas_texto"), QStringLiteral("(MORE)"));
    fila(tr("Arriba de la siguiente"), QStringLiteral("continuacion_contd_activa"),
         QStringLiteral("continuacion_contd_texto"), QStringLiteral("(CONT'D)"));
    pila->addWidget(
        secundarioSecciones(tr("Va junto al nombre del personaje, que siempre se repite."), 11));
}

// One well for each scene type, all inside the editor group. The name of the type is the label,
// while the key is what the colour is stored under.
void VistaConfiguracion::seccionEscena(QVBoxLayout *columna)
{
    QWidget *grupo = grupoEditor(columna);
    auto *pila = new QVBoxLayout(grupo);
    pila->setContentsMargins(0, 0, 0, 0);
    pila->addWidget(secundarioSecciones(
        tr("Color del strip de escena en el índice de escenas, según lugar y tiempo.")));
    QGridLayout *rejilla = rejillaColores();
    int indice = 0;
    for (const EtiquetaEscena &etiqueta : etiquetasEscena()) {
        // Copied so that both closures own the key after the loop has moved on.
        const QString clave = etiqueta.clave;
        agregarPozo(rejilla, indice++, etiqueta.nombre,
                    pozo(
                        QStringLiteral("color-") + clave,
                        [this, clave] { return colorEscena(clave); },
                        [this, clave](const QColor &color) { ponerColorEscena(clave, color); }));
    }
    pila->addLayout(rejilla);
    auto *restaurar = boton(tr("Restaurar colores por defecto"), "restaurarColores", [this] {
        // Replaces the stored map as a whole and leaves the key in place with explicit colours, so
        // the reset is a difference that cambios() can see. It remains a change of the draft until
        // "Guardar".
        QJsonObject mapa;
        const QMap<QString, QString> &porDefecto = ConfiguracionGuion::coloresPorDefecto();
        for (auto it = porDefecto.constBegin(); it != porDefecto.constEnd(); ++it)
            mapa.insert(it.key(), it.value());
        poner(QStringLiteral("colores_tipo_escena"), mapa);
    });
    pila->addWidget(restaurar, 0, Qt::AlignLeft);
}

// Splits the section in two: the personal underline switch goes straight into the column, and the
// category colours, shared by the script, go into the editor group.
void VistaConfiguracion::seccionDesglose(QVBoxLayout *columna)
{
    // The underline is personal: a read-only user may switch it.
    QVBoxLayout *subrayado = bloque(columna);
    subrayado->addWidget(interruptor(tr("Mostrar subrayado de desglose en guion"),
                                     QStringLiteral("desglose_subrayado_activo"), true));
    subrayado->addWidget(dondeVive(tr("Sólo para ti")));
    columna->addWidget(secundarioSecciones(tr("Color del subrayado de cada categoría.")));

    QWidget *grupo = grupoEditor(columna);
    auto *pila = new QVBoxLayout(grupo);
    pila->setContentsMargins(0, 0, 0, 0);
    QGridLayout *rejilla = rejillaColores();
    // One index runs through all the groups, so the grid has no gaps: if the first group has three
    // categories, the second begins at index 3, in row 1, column 1.
    int indice = 0;
    for (const Desglose::Grupo &grupoDesglose : Desglose::grupos()) {
        for (const QString &categoria : grupoDesglose.categorias) {
            // The category text does double duty as the label and as the key of its colour.
            agregarPozo(rejilla, indice++, categoria,
                        pozo(
                            QStringLiteral("color-") + categoria,
                            [this, categoria] { return colorDesglose(categoria); },
                            [this, categoria](const QColor &color) {
                                ponerColorDesglose(categoria, color);
                            }));
        }
    }
    pila->addLayout(rejilla);
    auto *restaurar = boton(tr("Restaurar colores por defecto"), "restaurarColores", [this] {
        // As with the scene colours, the whole map is written anew from the defaults.
        QJsonObject mapa;
        const QMap<QString, QString> &porDefecto = Desglose::colores();
        for (auto it = porDefecto.constBegin(); it != porDefecto.constEnd(); ++it)
            mapa.insert(it.key(), it.value());
        poner(QStringLiteral("colores_desglose"), mapa);
    });
    pila->addWidget(restaurar, 0, Qt::AlignLeft);
}

// Uses no editor group, so the read-only state disables nothing here: the autosave switch and the
// export format are personal, and the other two belong to this computer.
void VistaConfiguracion::seccionEscritura(QVBoxLayout *columna)
{
    QVBoxLayout *autoguardado = bloque(columna);
    autoguardado->addWidget(
        interruptor(tr("Activar autoguardado"), QStringLiteral("autoguardado_activo"), true));
    autoguardado->addWidget(dondeVive(tr("Sólo para ti")));
    QLabel *advertencia
        = secundarioSecciones(tr("Deberás guardar el guion de forma manual (Archivo > "
                                 "Guardar) para no perder los cambios."),
                              11);
    advertencia->setObjectName(QStringLiteral("advertenciaAutoguardado"));
    QPalette naranja = advertencia->palette();
    naranja.setColor(QPalette::WindowText, QColor(255, 149, 0));
    advertencia->setPalette(naranja);
    // The label was made with the placeholder role. It has to go back to WindowText, the role just
    // painted orange, or the colour would not show.
    advertencia->setForegroundRole(QPalette::WindowText);
    autoguardado->addWidget(advertencia);
    // With the key absent no warning shows: only a stored false warns.
    alRedibujar([this, advertencia] {
        const QJsonValue valor = m_borrador.value(QStringLiteral("autoguardado_activo"));
        advertencia->setVisible(valor.isBool() && !valor.toBool());
    });

    QVBoxLayout *mayuscula = bloque(columna);
    // Stored in a member and not in the draft, so it does not appear among the script's changed
    // keys.
    mayuscula->addWidget(interruptorLocal(tr("Escribir con mayúscula la primera palabra de la "
                                             "oración"),
                                          &VistaConfiguracion::m_mayusculaInicial,
                                          "mayusculaInicial"));
    mayuscula->addWidget(dondeVive(tr("En este equipo")));

    QVBoxLayout *pellizco = bloque(columna);
    pellizco->addWidget(interruptorLocal(tr("Zoom al pellizcar (trackpad o pantalla táctil)"),
                                         &VistaConfiguracion::m_zoomAlPellizcar,
                                         "zoomAlPellizcar"));
    pellizco->addWidget(secundarioSecciones(
        tr("Pellizca con dos dedos sobre el documento para acercar o alejar."), 11));
    pellizco->addWidget(dondeVive(tr("En este equipo")));

    QVBoxLayout *formato = bloque(columna);
    formato->addWidget(new QLabel(tr("Formato de exportación de reportes")));
    // While no format is stored, the PDF segment shows as chosen.
    QWidget *eleccion
        = segmentos(QStringLiteral("formato_exportacion_reportes"), QStringLiteral("pdf"),
                    {{tr("PDF"), QStringLiteral("pdf")}, {tr("CSV"), QStringLiteral("csv")}});
    eleccion->setFixedWidth(anchoFormato);
    formato->addWidget(eleccion);
    formato->addWidget(dondeVive(tr("Sólo para ti")));
}

// The options widget starts from the sheet's copy of the preferences and edits its own state. No
// refresher is registered, as nothing in the draft affects it.
void VistaConfiguracion::seccionEnfoque(QVBoxLayout *columna)
{
    auto *opciones = new OpcionesEnfoque(m_prefsEnfoque);
    opciones->setObjectName(QStringLiteral("opcionesEnfoque"));
    // Each change takes the complete set back from the widget into the sheet, where it waits for
    // "Guardar". Rebuilding the section therefore starts from the latest choices.
    connect(opciones, &OpcionesEnfoque::prefsCambiadas, this,
            [this, opciones] { m_prefsEnfoque = opciones->prefs(); });
    columna->addWidget(opciones);
    columna->addWidget(dondeVive(tr("En tu cuenta: vale para todos tus guiones.")));
}
