// Netscape User Preferences
user_pref("mail.identity.useremail", "ann@example.org");
user_pref("network.hosts.pop_server", "pop.example.org");
user_pref("mail.pop_name", "ann");
user_pref("network.hosts.smtp_server", "smtp.example.org");
