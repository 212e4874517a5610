"""Languages that get their own button images: simplified Chinese (the "Name"
column of the text table), English ("ENName") and traditional Chinese
("TWName")."""
LANGUAGES = ("ch", "en", "tw")
