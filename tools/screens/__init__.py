"""The screens' template modules of tools/make_screens.py."""
