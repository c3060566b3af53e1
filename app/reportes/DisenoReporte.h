#pragma once

#include "impresion/PdfReporte.h"
#include "reportes/Reporte.h"

#include <QByteArray>
#include <QColor>
#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QString>

#include <QCoroTask>

#include <optional>

class QSettings;

// One field of a report row: which value it shows, where it stands in a row 545 layout points
// wide, and how its text looks.
struct CampoReporte
{
    QString clave;
    bool visible = true;
    qreal top = 0;
    qreal left = 0;
    qreal ancho = 0;
    bool negrita = false;
    // "izquierda", "centro" or "derecha"; any other text draws as "izquierda".
    QString alineacion;
    bool etiquetaVisible = false;

    bool operator==(const CampoReporte &otro) const = default;
};

// The user's arrangement of one row of a positional report. Layouts belong to the user, not to a
// script: the one stored for a report kind serves every script. They live in the settings under
// "disenoReporte." + the report's suffix and on the service under the user's account; an absent
// settings value stands for the report's default layout.
struct DisenoReporte
{
    Q_DECLARE_TR_FUNCTIONS(DisenoReporte)

public:
    // What one field shows in one row.
    struct Valor
    {
        QString texto;
        // Drawn below `texto`, in the same size and never bold.
        QString secundario;

        bool operator==(const Valor &otro) const = default;
    };
    using Valores = QHash<QString, Valor>;

    QList<CampoReporte> campos;
    qreal altoFila = 22;

    bool operator==(const DisenoReporte &otro) const = default;

    // The width of a row in layout points (not the 540 of a portrait page).
    static constexpr qreal anchoLienzo = 545;

    // The built-in layout of the seven reports that have one; none for the others.
    static std::optional<DisenoReporte> predeterminado(Reporte reporte);
    // The label of a field key; an unknown key is its own label.
    static QString etiqueta(const QString &clave);
    // The name the service knows the report's layout by.
    static QString tipoServicio(Reporte reporte);

    // The compact JSON form; none when a length is not a finite number.
    std::optional<QByteArray> json() const;
    // A layout from its JSON form: every key present with its JSON type; none otherwise.
    static std::optional<DisenoReporte> desdeJson(const QByteArray &bytes);

    // The layout in force for the report: the stored one merged with the default (only the
    // report's keys, each once, missing ones appended hidden), or the default. None exactly
    // when the report has no default layout. Never writes.
    static std::optional<DisenoReporte> leer(Reporte reporte, const QSettings &almacen);
    // Stores the layout's JSON for the report; a layout that cannot be encoded is not written.
    static void guardar(const DisenoReporte &diseno, Reporte reporte, QSettings &almacen);
    // Adopts a layout's JSON in the application's settings (removing the value when it equals
    // the default) and answers `leer`; none, changing nothing, when the bytes are no layout.
    static std::optional<DisenoReporte> copiar(const QByteArray &datos, Reporte reporte);

    // The user's layout on the service, adopted with `copiar`. None without a default layout,
    // signed out, on any failure, and while a change made here has not reached the service yet:
    // then that change is sent again instead. Never throws.
    static QCoro::Task<std::optional<DisenoReporte>> traer(Reporte reporte);
    // Keeps the layout here first, then on the service. Throws the service's error (the local
    // copy stays, and is sent again by the next `traer`) or an encoding error.
    static QCoro::Task<> subir(DisenoReporte diseno, Reporte reporte);
    // Back to the default here, then on the service; throws as `subir`.
    static QCoro::Task<> restaurarEnTodos(Reporte reporte);

    // One row drawn from this layout and its values: the block's height is worked out now for
    // a 540-point width, and the drawing scales lefts and widths to the width it is given. Every
    // field is drawn, visible or not. The block keeps copies of all it needs.
    PdfReporte::Dibujo bloque(const Valores &valores, Reporte reporte,
                              const std::optional<QColor> &fondo, const QColor &colorTexto) const;
};
