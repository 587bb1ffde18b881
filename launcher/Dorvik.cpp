// Dorvik: opens the colour assistant's main dialog once, with silver as the
// starting colour, and ends when the dialog closes. Everything the user sees
// comes from the library; the program's exit code is 0 in every case.
extern "C" bool _LaunchDialog(int* chosen, const int* initial);

int main()
{
    int colour = 0xC0C0C0;
    _LaunchDialog(&colour, &colour);
    return 0;
}
