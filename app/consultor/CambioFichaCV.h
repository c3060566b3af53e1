#pragma once

#include "ComponentesCV.h"

#include <QJsonObject>
#include <QPointer>
#include <QString>

#include <optional>

class Corvalis;
class QLabel;
class QPlainTextEdit;

// The card of a value an answer proposes for one field of the project sheet: the field's label,
// the value and "Descartar", "Editar", "Aceptar"; or, while it is being edited, a field of 3 to 8
// lines with "Cancelar" and "Guardar en la ficha". A save goes through the consultant and, once
// the service took it, resolves "ficha." + the field's key; "Descartar" resolves it without
// saving. A failed save leaves the card as it was, beside the save's alert. No button is ever
// disabled: two quick presses send two saves. The message's extras stop showing the card once
// its proposal is resolved.
class CambioFichaCV : public TarjetaCV
{
    Q_OBJECT

public:
    static constexpr int lineasMinimas = 3;
    static constexpr int lineasMaximas = 8;

    CambioFichaCV(Corvalis &cv, const QJsonObject &mensaje, const QString &campo,
                  const QString &valor, QWidget *padre = nullptr);

    // The field's label in the sheet's "campos" when it is a text, else the key itself.
    static QString etiqueta(const QJsonObject &ficha, const QString &campo);

    const QString &campo() const { return m_campo; }
    // The text being edited; none while the card shows the proposal.
    const std::optional<QString> &editando() const { return m_editando; }
    QLabel *encabezado() const { return m_encabezado; }
    QPlainTextEdit *edicion() const { return m_edicion; }

private:
    // The heading, from the sheet's label of the field.
    void rotular();
    void editar();
    void cancelar();
    void ajustarAlto();
    // Saves `valor` in the field and, once saved, resolves the proposal.
    void guardar(const QString &valor);

    QPointer<Corvalis> m_cv;
    QJsonObject m_mensaje;
    QString m_campo;
    QString m_valor;
    std::optional<QString> m_editando;
    QLabel *m_encabezado;
    QWidget *m_propuesta;
    QWidget *m_editor;
    QPlainTextEdit *m_edicion;
    // The field is being filled by the card, not by the writer.
    bool m_poniendo = false;
};
