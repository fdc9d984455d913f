/*
 * Backs a button control with a QPushButton and keeps the two in step. A Qt click goes from the
 * widget to clicked, which hands Invoke to the window's looper, while Space and Enter reach Invoke
 * through KeyDown. In the other direction, ViewStateChanged copies label, enabled state and focus
 * policy into the widget.
 */
#include "Button.h"

#include "AppKitPrivate.h"
#include "KitPrivate.h"
#include "Window.h"

#include <QPushButton>

#include <cmath>

namespace BPrivate {

class PushButtonWidget : public QPushButton {
public:
	explicit PushButtonWidget(BButton* owner) :
		fOwner(owner)
	{
		setFocusPolicy(Qt::NoFocus);
		setAutoDefault(false);
		connect(this, &QPushButton::clicked, this, [this] {
			if (fOwner != nullptr)
				fOwner->clicked();
		});
	}

	void forget() { fOwner = nullptr; }

protected:
	// Refusing here keeps Qt from moving the focus on Tab by itself.
	bool focusNextPrevChild(bool) override { return false; }

private:
	BButton* fOwner;
};

} // namespace BPrivate

namespace {

// Qt takes '&' for a mnemonic; a button label shows it as it is.
QString plainLabel(const char* label)
{
	// "Save & Quit" is passed on as "Save && Quit", which Qt draws with a single ampersand.
	return QString::fromUtf8(label).replace(QLatin1Char('&'), QLatin1String("&&"));
}

} // namespace

BButton::BButton(BRect frame, const char* name, const char* label, BMessage* message,
	uint32 resizingMode, uint32 flags) :
	BControl(frame, name, label, message, resizingMode, flags),
	fButton(new BPrivate::PushButtonWidget(this))
{
	BPrivate::set_view_content(this, fButton);
	ViewStateChanged();
}

BButton::~BButton()
{
	// Cuts the widget's way back first, so a late click finds a null owner instead of a destroyed
	// button.
	fButton->forget();
	// Otherwise the window would keep a pointer to the destroyed button as its default.
	if (Window() != nullptr && Window()->DefaultButton() == this)
		Window()->SetDefaultButton(nullptr);
}

void BButton::clicked()
{
	BPrivate::call_in_looper(Window(), this, [this] { Invoke(); });
}

void BButton::MakeDefault(bool isDefault)
{
	BWindow* window = Window();
	if (window == nullptr)
		return;
	if (isDefault)
		window->SetDefaultButton(this);
	else if (window->DefaultButton() == this)
		window->SetDefaultButton(nullptr);
}

bool BButton::IsDefault() const
{
	return Window() != nullptr && Window()->DefaultButton() == this;
}

void BButton::KeyDown(const char* bytes, int32 numBytes)
{
	if (numBytes == 1 && (bytes[0] == B_SPACE || bytes[0] == B_ENTER)) {
		// A disabled button still swallows the key, so it does not travel on to BControl.
		if (IsEnabled())
			Invoke();
		return;
	}
	BControl::KeyDown(bytes, numBytes);
}

void BButton::GetPreferredSize(float* width, float* height)
{
	font_height metrics;
	GetFontHeight(&metrics);
	float labelWidth = StringWidth(Label());
	// A label 40 wide gives 75, the minimum; one 80 wide gives 100.
	if (width != nullptr)
		*width = std::max(75.0f, std::ceil(labelWidth + 20));
	if (height != nullptr)
		*height = std::ceil(metrics.ascent + metrics.descent + 12);
}

void BButton::SetLabel(const char* label)
{
	BControl::SetLabel(label);
}

void BButton::ViewStateChanged()
{
	BControl::ViewStateChanged();
	if (fButton == nullptr)
		return;
	fButton->setText(plainLabel(Label()));
	fButton->setEnabled(IsEnabled());
	fButton->setFocusPolicy((Flags() & B_NAVIGABLE) ? Qt::TabFocus : Qt::NoFocus);
}
