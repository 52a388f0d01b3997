SELECT @@rowcöunt
