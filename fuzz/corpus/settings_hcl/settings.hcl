projectID = "my-project"
accessToken = "my-token"
apiHost = "127.0.0.1:9050"
