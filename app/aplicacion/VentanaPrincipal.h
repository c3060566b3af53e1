#pragma once

#include <QMainWindow>

// The main window "principal" of the application.
class VentanaPrincipal : public QMainWindow
{
    Q_OBJECT

public:
    explicit VentanaPrincipal(QWidget *parent = nullptr);
};
